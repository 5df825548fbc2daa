/*
 * Runs the shop screen as a per-frame state machine. On its first call Update opens the windows,
 * then it branches on ShopStep, which moves from the buy/sell/leave choice through a goods list
 * and a quantity entry to a timed confirmation and back to the list. Purchase and Sale move gold
 * and items in the party info and write 0 to the event's result branch, which Open first sets to
 * 1. Draw reads the same ShopStep to choose which windows to paint, and DrawParty draws each
 * member's field sprite beside the list. Leave fades out, resets the scene and hands control back
 * to the field.
 */
#include "scenes/shop_scene.h"

#include <algorithm>
#include <cstdio>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "scenes/field_scene.h"
#include "scenes/scenes.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/actor.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"

namespace {

// System sound numbers: decision on a confirmed choice, cancel on going back, buzzer when a choice
// is refused.
constexpr int kSoundDecision = 2, kSoundCancel = 3, kSoundBuzzer = 4;
// Vocabulary entries drawn as the labels of the count window's two rows.
constexpr int kPossessedWord = 92, kEquippedWord = 93;
// Number of Update calls that the bought or sold text stays on screen before the list returns.
constexpr int kPauseFrames = 30;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }
// Without a multi-input device this returns 0, so no button reads as pressed.
uint16_t Pressed() { return shell::Shell().MultiInput ? shell::Shell().MultiInput->Pressed : 0; }

const data::TLcfItemItem* ItemRecord(int itemId) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  // A missing database or an item ID of 0 or below gives nullptr, which callers treat as no item.
  return db && itemId > 0 ? db->Item.Find(itemId) : nullptr;
}

int32_t PriceOf(int itemId) {
  const data::TLcfItemItem* item = ItemRecord(itemId);
  // An unknown item costs 0, and the sell list refuses items whose price is 0.
  return item ? item->Price : 0;
}

std::string Vocabulary(int chunk) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->Vocabulary.Text(chunk) : std::string();
}

/// Text `offset` of a shop text set (0 greeting ... 10 sold).
std::string ShopText(int set, int offset) {
  static constexpr int kFirst[3] = {41, 54, 67};
  // The clamp keeps an out-of-range set inside the table; for example, set 1 with offset 5 reads
  // vocabulary entry 54 + 5 = 59.
  return Vocabulary(kFirst[std::clamp(set, 0, 2)] + offset);
}

/// Whether the member may use the item: the item's actor set; a shield never
/// suits an actor who fights with two weapons.
bool MayUse(const TLcfgPlayerItem& actor, const data::TLcfItemItem& item) {
  if (!item.UsableBy(actor.ID)) return false;
  return !(item.Kind == data::TLcfItemItem::kShield && actor.IsTwoWeapon());
}

/// The arrow of an equipment: 0 the total rises, 1 equal, 2 it falls, 3 already
/// worn. The item is only tried on: the actor and the inventory end as they were.
int EquipArrow(TLcfgPlayerItem& actor, const data::TLcfItemItem& item) {
  // Each trial restores this copy, so trying on leaves the actor's equipment as it was.
  const auto worn = actor.Equipment;
  // Starts at 3 if the item is worn and 1 otherwise. A trial that raises the total sets 0, and a
  // trial that lowers it sets 2 unless an earlier trial already set 0.
  int arrow = actor.IsEquipped(item.ID) ? 3 : 1;
  const int before = actor.StatusTotal();
  const auto tryIn = [&](int s) {
    actor.TryOn(s, item.ID);
    const int after = actor.StatusTotal();
    actor.Equipment = worn;
    if (after > before)
      arrow = 0;
    else if (after < before && arrow != 0)
      arrow = 2;
  };
  tryIn(item.EquipSlot());
  // A weapon for a two-weapon actor is also tried in slot 1. If slot 0 lowers the total (2) and
  // slot 1 raises it, the result is 0. A 0 from slot 0 is never lowered by slot 1.
  if (item.IsWeapon() && actor.IsTwoWeapon()) tryIn(1);
  return arrow;
}

}  // namespace

// Hides all nine windows and clears Opened, so the next Update calls Open again.
void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  for (windows::TLcfWindow* w :
       std::initializer_list<windows::TLcfWindow*>{&HelpWindow, &Backdrop, &MessageWindow, &BuyWindow, &SellWindow,
                                                   &NumberWindow, &PartyWindow, &CountWindow, &GoldWindow})
    w->Hide();
  Opened = false;
  lastSelected_ = -1;
}

void TLcfShopScene::Open() {
  Lumen().Board.ClearBoard();
  const TLcfgSystem& system = state::GameSystem();
  HelpWindow.LayoutAndRefresh(0, 0, 320, 32, false);
  Backdrop.LayoutAndRefresh(0, 32, 320, 128, false);
  MessageWindow.LayoutAndRefresh(0, 160, 320, 80, false);
  BuyWindow.Open(0, 32, 184, 128, Goods);
  SellWindow.Open(0, 32, 320, 128);
  NumberWindow.LayoutAndRefresh(0, 32, 184, 128, false);
  PartyWindow.LayoutAndRefresh(184, 32, 136, 48, false);
  CountWindow.LayoutAndRefresh(184, 80, 136, 48, false);
  GoldWindow.LayoutAndRefresh(184, 128, 136, 32, false);
  const bool face = system.FaceVisible();
  // A face on the left moves the text to x 80. Any shown face limits lines to 38 characters
  // instead of 50.
  TextX = face && system.FaceRight == 0 ? 80 : 8;
  TextChars = face ? 38 : 50;
  Opened = true;
  // An out-of-range mode is pulled back to 0 or 2; for example, 5 becomes 2, sell only.
  ShopMode = std::clamp(ShopMode, 0, 2);
  if (ShopMode == 0)
    ShowChoice(0);
  else if (ShopMode == 1)
    ToBuyList();
  else
    ToSellList();
  // The branch stays 1 unless Purchase or Sale later writes 0, so the event can tell whether
  // anything was traded.
  script::WriteBranch(ResultByte, 1);
  // Loads each member's sprite into the field's char set cache if it is not there yet, so
  // DrawParty can find it. Members with an empty sprite name are skipped.
  if (TLcfFieldScene* field = scenes::Scenes().Field) {
    const TLcfgPartyInfo& party = state::PartyInfo();
    for (int k = 0; k < party.MemberCount(); ++k)
      if (const TLcfgPlayerItem* actor = state::FindActor(party.MemberAt(k))) {
        const std::string name = actor->SpriteNameOf();
        if (name.empty() || field->CharSetGraphic.FindCharSet(name) >= 0) continue;
        try {
          // If loading fails, the sprite stays absent; DrawParty skips a slot below 0.
          field->CharSetGraphic.AcquireCharSet(name);
        } catch (const std::exception&) {
          // A sprite that cannot be loaded is simply not shown.
        }
      }
  }
  FadeIn(20);
}

void TLcfShopScene::ShowText(int offset) {
  MessageWindow.Refresh();
  std::string text = ShopText(ShopTexts, offset);
  // Text longer than TextChars bytes is cut to fit.
  if (text.size() > size_t(TextChars)) text.resize(size_t(TextChars));
  // With no items and no cursor, the message window only displays text and cannot be selected
  // from.
  MessageWindow.ItemCount = 0;
  MessageWindow.ShowCursor(false);
  MessageWindow.DrawText(TextX, 8, true, 0, text);
}

void TLcfShopScene::ShowChoice(int greeting) {
  ShopStep = StepChoice;
  MessageWindow.Refresh();
  std::string text = ShopText(ShopTexts, greeting);
  if (text.size() > size_t(TextChars)) text.resize(size_t(TextChars));
  MessageWindow.DrawText(TextX, 8, true, 0, text);
  // Offsets 2, 3 and 4 are the three commands, each indented two spaces for the cursor. Their
  // order matches CursorIndex 0 buy, 1 sell, 2 leave in Update.
  for (int k = 0; k < 3; ++k) {
    std::string choice = "  " + ShopText(ShopTexts, 2 + k);
    if (choice.size() > size_t(TextChars)) choice.resize(size_t(TextChars));
    MessageWindow.DrawText(TextX, 24 + 16 * k, true, 0, choice);
  }
  // A three-row cursor under the greeting.
  MessageWindow.ItemCount = 3;
  MessageWindow.ContentLeft = TextX + 6;
  MessageWindow.ContentTop = 24;
  // The cursor is 212 pixels wide when a face is shown and 284 without one.
  MessageWindow.CursorWidth = (state::GameSystem().FaceVisible() ? 220 : 292) - 8;
  MessageWindow.VisibleRows = 3;
  MessageWindow.SetCursor(0);
  MessageWindow.ActivateCursor(true);
  HelpWindow.SetHelp("");
}

void TLcfShopScene::ShowCounts(int itemId) {
  CountWindow.Refresh();
  CountWindow.DrawText(8, 8, true, 1, Vocabulary(kPossessedWord));
  CountWindow.DrawText(8, 24, true, 1, Vocabulary(kEquippedWord));
  const TLcfgPartyInfo& party = state::PartyInfo();
  char held[16], worn[16];
  // "%2d" right-aligns the count in two columns. An item ID of 0 or below shows 0 for both counts
  // and an empty help line.
  std::snprintf(held, sizeof held, "%2d", itemId > 0 ? party.HeldCount(itemId) : 0);
  std::snprintf(worn, sizeof worn, "%2d", itemId > 0 ? party.EquippedCount(itemId) : 0);
  CountWindow.DrawText(116, 8, true, 0, held);
  CountWindow.DrawText(116, 24, true, 0, worn);
  const data::TLcfItemItem* item = ItemRecord(itemId);
  HelpWindow.SetHelp(item ? item->Description : std::string());
}

void TLcfShopScene::ToBuyList() {
  ShopStep = StepBuyList;
  MessageWindow.ShowCursor(false);
  ShowText(5);
  BuyWindow.Refresh();
  BuyWindow.ActivateCursor(true);
  // Recording the selection here means Update's change check does not redraw the counts on the
  // next frame.
  lastSelected_ = BuyWindow.SelectedItem();
  ShowCounts(lastSelected_);
}

void TLcfShopScene::ToSellList() {
  ShopStep = StepSellList;
  MessageWindow.ShowCursor(false);
  ShowText(8);
  SellWindow.Reload();
  SellWindow.ActivateCursor(true);
  lastSelected_ = SellWindow.SelectedItem();
  ShowCounts(lastSelected_);
}

void TLcfShopScene::Purchase() {
  const int item = BuyWindow.SelectedItem();
  TLcfgPartyInfo& party = state::PartyInfo();
  // Assumes Update has already checked gold and held count, and that NumberWindow's maximum came
  // from ShopBuyMaximum.
  party.RemoveGold(windows::ShopBuyTotal(PriceOf(item), NumberWindow.Quantity));
  party.AddItem(item, NumberWindow.Quantity);
  ShopStep = StepBought;
  ShowText(7);
  GoldWindow.Refresh();
  ShowCounts(item);
  BuyWindow.Refresh();
  script::WriteBranch(ResultByte, 0);
  // Emptied only after Quantity has been used for both the gold and the item change.
  NumberWindow.Empty();
  PauseFrames = kPauseFrames;
}

void TLcfShopScene::Sale() {
  TLcfgPartyInfo& party = state::PartyInfo();
  // SellingItem is fixed when the sell quantity step starts, so it stays the same while the list
  // and cursor change.
  party.AddGold(windows::ShopSellTotal(PriceOf(SellingItem), NumberWindow.Quantity));
  party.RemoveItem(SellingItem, NumberWindow.Quantity);
  ShopStep = StepSold;
  ShowText(10);
  GoldWindow.Refresh();
  script::WriteBranch(ResultByte, 0);
  ShowCounts(SellingItem);
  // The list is rebuilt because the sold item's count may now be zero.
  SellWindow.Reload();
  NumberWindow.Empty();
  PauseFrames = kPauseFrames;
}

void TLcfShopScene::Leave() {
  FadeOut(20);
  Lumen().Board.ClearBoard();
  Lumen().Present();
  // Resetting before switching scenes makes the next visit to the shop run Open again.
  Reset();
  state::GameSystem().Scene = SceneField;
}

void TLcfShopScene::Update() {
  if (!Opened) Open();
  auto& system = state::GameSystem();
  const uint16_t pressed = Pressed();
  TLcfgPartyInfo& party = state::PartyInfo();
  switch (ShopStep) {
    case StepChoice:
      MessageWindow.Update();
      if (pressed & ButtonDecision) {
        system.PlaySystemSound(kSoundDecision);
        if (MessageWindow.CursorIndex == 0)
          ToBuyList();
        else if (MessageWindow.CursorIndex == 1)
          ToSellList();
        else
          Leave();
      } else if (pressed & ButtonCancel) {
        system.PlaySystemSound(kSoundCancel);
        Leave();
      }
      break;
    case StepBuyList: {
      BuyWindow.Update();
      const int item = BuyWindow.SelectedItem();
      // The assignment inside the call both records the new item and refreshes counts and help,
      // only when the cursor has moved to another item.
      if (item != lastSelected_) ShowCounts(lastSelected_ = item);
      if (pressed & ButtonDecision) {
        const int32_t price = PriceOf(item);
        // A buy is refused with the buzzer for an empty row, for too little gold to buy one, or
        // when the held count is already at kMaxItemCount.
        if (item > 0 && party.Gold() >= price && party.HeldCount(item) < TLcfgPartyInfo::kMaxItemCount) {
          system.PlaySystemSound(kSoundDecision);
          ShopStep = StepBuyQuantity;
          BuyWindow.ShowCursor(false);
          ShowText(6);
          NumberWindow.Begin(item, windows::ShopBuyMaximum(party.Gold(), price, party.HeldCount(item)), false);
        } else {
          system.PlaySystemSound(kSoundBuzzer);
        }
      } else if (pressed & ButtonCancel) {
        system.PlaySystemSound(kSoundCancel);
        // In buy-only or sell-only mode, cancel leaves the shop. In mode 0 it returns to the
        // choice with greeting text 1.
        if (ShopMode != 0)
          Leave();
        else
          ShowChoice(1);
      }
      break;
    }
    case StepBuyQuantity:
      NumberWindow.Update();
      if (pressed & ButtonDecision) {
        system.PlaySystemSound(kSoundDecision);
        Purchase();
      } else if (pressed & ButtonCancel) {
        system.PlaySystemSound(kSoundCancel);
        NumberWindow.Empty();
        ToBuyList();
      }
      break;
    case StepBought:
    case StepSold:
      // Counts down from kPauseFrames; with 30, the list returns on the 30th Update.
      if (--PauseFrames <= 0) {
        if (ShopStep == StepBought)
          ToBuyList();
        else
          ToSellList();
      }
      break;
    case StepSellList: {
      SellWindow.Update();
      const int item = SellWindow.SelectedItem();
      if (item != lastSelected_) ShowCounts(lastSelected_ = item);
      if (pressed & ButtonDecision) {
        // Items with no price cannot be sold.
        if (item > 0 && PriceOf(item) != 0) {
          system.PlaySystemSound(kSoundDecision);
          ShopStep = StepSellQuantity;
          SellingItem = item;
          SellWindow.ShowCursor(false);
          ShowText(9);
          // The quantity can go up to everything the party holds.
          NumberWindow.Begin(item, party.HeldCount(item), true);
        } else {
          system.PlaySystemSound(kSoundBuzzer);
        }
      } else if (pressed & ButtonCancel) {
        system.PlaySystemSound(kSoundCancel);
        if (ShopMode != 0)
          Leave();
        else
          ShowChoice(1);
      }
      break;
    }
    case StepSellQuantity:
      NumberWindow.Update();
      if (pressed & ButtonDecision) {
        system.PlaySystemSound(kSoundDecision);
        Sale();
      } else if (pressed & ButtonCancel) {
        system.PlaySystemSound(kSoundCancel);
        NumberWindow.Empty();
        ToSellList();
      }
      break;
    default:
      // An unknown step falls back to the choice.
      ShopStep = StepChoice;
      break;
  }
  GoldWindow.Update();
}

void TLcfShopScene::DrawParty(int itemId) {
  TLcfFieldScene* field = scenes::Scenes().Field;
  if (!field) return;
  auto& board = Lumen().Board;
  gamegfx::TLcfCharSetGraphic& sprites = field->CharSetGraphic;
  const TLcfgPartyInfo& party = state::PartyInfo();
  const data::TLcfItemItem* item = ItemRecord(itemId);
  // Drives the animation: the walking frame (counter / 12) % 4 advances every 12 frames, and the
  // arrow icon every 8 frames.
  const int counter = static_cast<int>(state::GameSystem().FrameCount);
  for (int k = 0; k < party.MemberCount(); ++k) {
    TLcfgPlayerItem* actor = state::FindActor(party.MemberAt(k));
    if (!actor) continue;
    // With no item highlighted, every member is drawn as able to use it.
    const bool mayUse = !item || MayUse(*actor, *item);
    const int slot = sprites.FindCharSet(actor->SpriteNameOf());
    if (slot >= 0) {
      sprites.Transparent = true;
      sprites.Translucency = std::clamp(actor->SpriteTransparencyOf(), 0, 7);
      sprites.Gray = !mayUse;
      // Members stand 32 pixels apart from x 200. Members who cannot use the item are drawn grey
      // and stand still on frame 1.
      sprites.DrawCharacter(board, 200 + 32 * k, 68, slot, actor->SpriteIndexOf(), 2, mayUse ? (counter / 12) % 4 : 1,
                            0);
      sprites.Gray = false;
      sprites.Translucency = 0;
    }
    // Arrows appear only for equipment (EquipSlot 0 or above) that the member can use. EquipArrow
    // changes equipment for a moment, which is why the actor is not const here.
    if (item && mayUse && item->EquipSlot() >= 0)
      if (gamegfx::TLcfSystemGraphic* sys = windows::WindowGlobals().SystemGraphic)
        sys->DrawSmallIcon(board, 208 + 32 * k, 60, (counter / 8) % 4, EquipArrow(*actor, *item));
  }
}

void TLcfShopScene::Draw() {
  if (!Opened) return;
  auto& board = Lumen().Board;
  board.ClearBoard();
  HelpWindow.DrawOn(board);
  if (ShopStep == StepChoice) {
    Backdrop.DrawOn(board);
    MessageWindow.DrawOn(board);
  } else {
    MessageWindow.DrawOn(board);
    if (ShopStep == StepBuyList)
      BuyWindow.DrawOn(board);
    else if (ShopStep == StepSellList)
      SellWindow.DrawOn(board);
    else
      NumberWindow.DrawOn(board);
    // The sell window spans the full 320-pixel width, so the party, count and gold windows, which
    // start at x 184, are not drawn over it.
    if (ShopStep != StepSellList) {
      PartyWindow.DrawOn(board);
      CountWindow.DrawOn(board);
      GoldWindow.DrawOn(board);
      // Steps up to StepBought (buy list, buy quantity, bought) show the buy list's selection.
      // Sell quantity and sold show SellingItem.
      DrawParty(ShopStep <= StepBought ? BuyWindow.SelectedItem() : SellingItem);
    }
  }
  const TLcfgSystem& system = state::GameSystem();
  if (system.FaceVisible()) {
    gfx::TLumenSheet& face = const_cast<TLcfgSystem&>(system).FaceSheet();
    // The face sits at y 176 inside the message window, at x 256 when on the right and x 16
    // otherwise.
    board.DrawSheet(system.FaceRight ? 256 : 16, 176, face, face.BoundsRect());
  }
}
