// The shop's lists and its quantity window, and the shop's arithmetic.
#pragma once

#include <cstdint>
#include <vector>

#include "windows/window.h"

namespace windows {

/// The most a purchase may take: what the gold pays for (99 for a free
/// good), no more than fills the held count up to 99; never negative.
int ShopBuyMaximum(int32_t gold, int32_t price, int held);
/// What a purchase costs, and what a sale pays (half the price, rounded down, a piece).
int64_t ShopBuyTotal(int32_t price, int quantity);
int64_t ShopSellTotal(int32_t price, int quantity);

/// The goods for sale with their prices; greyed when the gold does not
/// reach the price or 99 are held.
class TLcfShopBuyItemWindow : public TLcfWindow {
 public:
  /// Lays the list out over the goods (at least one row).
  void Open(int x, int y, int width, int height, const std::vector<int>& goods);
  void DrawItem(int x, int y, int index) override;
  /// The good under the cursor; 0 for none.
  int SelectedItem() const;

  std::vector<int> Goods;
};

/// The party's inventory in two columns, greyed where the price is 0 or less.
class TLcfShopSellItemWindow : public TLcfWindow {
 public:
  void Open(int x, int y, int width, int height);
  void DrawItem(int x, int y, int index) override;
  /// The inventory item under the cursor; 0 with an empty inventory.
  int SelectedItem() const;
  /// The list follows the inventory; the cursor is pulled back inside it.
  void Reload();
};

/// Name, "×", quantity and the total price of a purchase or sale.
class TLcfShopItemNumberWindow : public TLcfWindow {
 public:
  /// Starts a quantity of 1 for an item; `selling` halves the price.
  void Begin(int itemId, int maximum, bool selling);
  /// Right +1, left −1, up +10, down −10, kept within 1 and the maximum.
  void Update() override;
  void Refresh() override;
  /// The window shows nothing (between purchases).
  void Empty();

  int ItemId = 0;
  int Quantity = 1;
  int Maximum = 1;
  bool Selling = false;
};

}  // namespace windows
