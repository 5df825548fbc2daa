/*
 * Draws the party's gold, right-aligned in six digits, with the vocabulary's currency word after
 * it. Without a save the gold reads 0, and without a database the word is empty.
 */
#include "windows/gold_window.h"

#include <cstdio>

#include "data/database.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"

namespace windows {

namespace {

std::string CurrencyUnit() {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->Vocabulary.Text(95) : std::string();
}

}  // namespace

void TLcfGoldWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsReady()) return;
  const int gold = state::State().SaveData ? state::PartyInfo().Gold() : 0;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%6d", gold);
  const std::string unit = CurrencyUnit();
  // Each byte of the unit takes 6 pixels. For a 2-byte unit in an 88-wide window, unitWidth is 12,
  // so the digits start at 32 and the unit at 68.
  const int unitWidth = 6 * static_cast<int>(unit.size());
  DrawText(Width - unitWidth - 44, 8, true, 0, digits);
  DrawText(Width - unitWidth - 8, 8, true, 1, unit);
}

void TLcfGoldWindow::Update() {
  const bool wasReady = IsReady();
  TLcfWindow::Update();
  // Redrawing when the readiness flips in either direction keeps the numbers from lagging a frame
  // behind the frame animation.
  if (IsReady() != wasReady) Refresh();
}

}  // namespace windows
