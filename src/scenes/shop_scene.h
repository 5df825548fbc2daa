// The shop: buying and selling goods for gold, with the party beside the
// list showing who can use an item and whether equipment would suit them.
#pragma once

#include <vector>

#include "script/script_data.h"
#include "shell/scene.h"
#include "windows/gold_window.h"
#include "windows/help_window.h"
#include "windows/shop_windows.h"
#include "windows/window.h"

class TLcfShopScene : public TLcfScene {
 public:
  enum : uint8_t { StepChoice, StepBuyList, StepBuyQuantity, StepBought, StepSellList, StepSellQuantity, StepSold };

  void Reset() override;
  void Update() override;
  void Draw() override;

  // Set by the event command before the shop opens.
  int ShopMode = 0;   ///< 0 buy and sell, 1 buy only, 2 sell only
  int ShopTexts = 0;  ///< the vocabulary's shop text set 0-2
  script::TBranchHandle ResultByte;
  std::vector<int> Goods;

  bool Opened = false;
  uint8_t ShopStep = StepChoice;
  int PauseFrames = 0;
  int SellingItem = 0;
  int TextX = 8, TextChars = 50;

  windows::TLcfHelpWindow HelpWindow;
  windows::TLcfWindow Backdrop;
  windows::TLcfWindow MessageWindow;
  windows::TLcfShopBuyItemWindow BuyWindow;
  windows::TLcfShopSellItemWindow SellWindow;
  windows::TLcfShopItemNumberWindow NumberWindow;
  windows::TLcfWindow PartyWindow;
  windows::TLcfWindow CountWindow;
  windows::TLcfGoldWindow GoldWindow;

 private:
  void Open();
  void Leave();
  /// The message window shows one text of the set (offset 5-10).
  void ShowText(int offset);
  /// The choice of buy, sell or leave under greeting 0 or 1.
  void ShowChoice(int greeting);
  void ShowCounts(int itemId);
  void ToBuyList();
  void ToSellList();
  void Purchase();
  void Sale();
  void DrawParty(int itemId);
  int lastSelected_ = -1;
};
