/*
 * Handles a shop's buy list, its sell list of the party's inventory and the quantity window, and
 * does the shop's arithmetic in 64 bits. The buy list greys goods the party cannot afford or
 * cannot hold more of. The sell list follows the inventory through Reload. The quantity window is
 * started with Begin and blanked with Empty, and its Update clamps each arrow-key change to the
 * range 1 to Maximum.
 */
#include "windows/shop_windows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/database.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"

namespace windows {

namespace {

constexpr int kMaxHeld = TLcfgPartyInfo::kMaxItemCount;

const data::TLcfItemItem* ItemRecord(int itemId) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db && itemId > 0 ? db->Item.Find(itemId) : nullptr;
}

int32_t PriceOf(int itemId) {
  const data::TLcfItemItem* item = ItemRecord(itemId);
  return item ? item->Price : 0;
}

bool HasState() { return state::State().SaveData != nullptr; }

std::string Format(const char* format, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int ShopBuyMaximum(int32_t gold, int32_t price, int held) {
  // A price below 1 leaves only the held limit; negative gold affords nothing. With gold 250,
  // price 30, 95 held and a limit of 99, 8 are affordable but only 4 fit, so the result is 4.
  const int64_t affordable = price < 1 ? kMaxHeld : std::max<int64_t>(gold, 0) / price;
  // More held than the limit makes the room negative, which is clamped to 0.
  return static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(affordable, kMaxHeld - held), 0, kMaxHeld));
}

// Widening before multiplying keeps a large price times the quantity from overflowing 32 bits.
int64_t ShopBuyTotal(int32_t price, int quantity) { return int64_t{price} * quantity; }

// The price is halved first, once per piece: a price of 35 sells at 17 each, so three pay 51.
int64_t ShopSellTotal(int32_t price, int quantity) { return int64_t{price / 2} * quantity; }

// ---------------------------------------------------------------------------

void TLcfShopBuyItemWindow::Open(int x, int y, int width, int height, const std::vector<int>& goods) {
  Goods = goods;
  Columns = 1;
  Layout(x, y, width, height, false);
  // An empty shop still gets one row; DrawItem leaves that row blank.
  ItemCount = std::max(static_cast<int>(Goods.size()), 1);
  Refresh();
}

void TLcfShopBuyItemWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(Goods.size())) return;
  const int itemId = Goods[size_t(index)];
  const data::TLcfItemItem* item = ItemRecord(itemId);
  const int32_t price = item ? item->Price : 0;
  const int32_t gold = HasState() ? state::PartyInfo().Gold() : 0;
  const int held = HasState() ? state::PartyInfo().HeldCount(itemId) : 0;
  // The same two tests as ShopBuyMaximum: not enough gold for one piece, or the held limit
  // reached.
  const int colour = gold < price || held >= kMaxHeld ? 3 : 0;
  DrawText(x, y, false, colour, item ? item->Name : std::string());
  DrawText(x + 132, y, false, colour, Format("%6lld", price));
}

int TLcfShopBuyItemWindow::SelectedItem() const {
  return CursorIndex >= 0 && CursorIndex < static_cast<int>(Goods.size()) ? Goods[size_t(CursorIndex)] : 0;
}

// ---------------------------------------------------------------------------

void TLcfShopSellItemWindow::Open(int x, int y, int width, int height) {
  Columns = 2;
  Layout(x, y, width, height, false);
  Reload();
}

void TLcfShopSellItemWindow::Reload() {
  ItemCount = HasState() ? state::PartyInfo().ItemCount() : 0;
  // After a sale the inventory can shrink; with 5 items left, a cursor on index 5 moves to 4, and
  // with none left it goes to 0.
  if (CursorIndex >= ItemCount) CursorIndex = std::max(ItemCount - 1, 0);
  const int row = RowOf(CursorIndex);
  // Scrolls up when the cursor's row is now above the first row shown.
  if (row < TopRow) TopRow = row;
  Refresh();
}

void TLcfShopSellItemWindow::DrawItem(int x, int y, int index) {
  if (!HasState()) return;
  const TLcfgPartyInfo& party = state::PartyInfo();
  const int itemId = party.ItemAt(index);
  const data::TLcfItemItem* item = ItemRecord(itemId);
  // Items priced at 0 or less are greyed.
  const int colour = (item ? item->Price : 0) <= 0 ? 3 : 0;
  DrawText(x, y, false, colour, item ? item->Name : std::string());
  DrawText(x + 120, y, false, colour, "\x81\x46" + Format("%2lld", party.ItemCountAt(index)));  // "："
}

int TLcfShopSellItemWindow::SelectedItem() const {
  return HasState() && CursorIndex < ItemCount ? state::PartyInfo().ItemAt(CursorIndex) : 0;
}

// ---------------------------------------------------------------------------

void TLcfShopItemNumberWindow::Begin(int itemId, int maximum, bool selling) {
  ItemId = itemId;
  // The maximum is raised to at least 1, so the clamp in Update always has a valid range.
  Maximum = std::max(maximum, 1);
  Quantity = 1;
  Selling = selling;
  Refresh();
}

void TLcfShopItemNumberWindow::Empty() {
  ItemId = 0;
  Quantity = 1;
  // Calls only the base Refresh, so neither the name nor the total is drawn.
  TLcfWindow::Refresh();
}

void TLcfShopItemNumberWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsOpen() || ItemId == 0) return;
  const data::TLcfItemItem* item = ItemRecord(ItemId);
  DrawText(8, 40, true, 0, item ? item->Name : std::string());
  DrawText(140, 40, true, 0, "\x81\x7e");  // "×"
  DrawText(158, 40, true, 0, Format("%2lld", Quantity));
  const int32_t price = PriceOf(ItemId);
  const int64_t total = Selling ? ShopSellTotal(price, Quantity) : ShopBuyTotal(price, Quantity);
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  const std::string unit = db ? db->Vocabulary.Text(95) : std::string();
  // The unit word ends at x = 176 and the total ends just before it: a four-byte unit starts at
  // 152, so the total is drawn from 116.
  const int unitX = 176 - 6 * static_cast<int>(unit.size());
  DrawText(unitX - 36, 72, true, 0, Format("%6lld", static_cast<long long>(total)));
  DrawText(unitX, 72, true, 1, unit);
}

void TLcfShopItemNumberWindow::Update() {
  TLcfWindow::Update();
  const TMultiInput* input = shell::Shell().MultiInput;
  if (!input || !IsReady() || ItemId == 0) return;
  int quantity = Quantity;
  if (input->Repeated & ButtonRight) quantity += 1;
  if (input->Repeated & ButtonLeft) quantity -= 1;
  if (input->Repeated & ButtonUp) quantity += 10;
  if (input->Repeated & ButtonDown) quantity -= 10;
  // Keys held together add up, so right and up give +11. With a maximum of 7, up from 3 gives 13,
  // which becomes 7.
  quantity = std::max(std::min(quantity, Maximum), 1);
  if (quantity == Quantity) return;
  Quantity = quantity;
  if (WindowGlobals().PlayCursorSound) WindowGlobals().PlayCursorSound();
  Refresh();
}

}  // namespace windows
