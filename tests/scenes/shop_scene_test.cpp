// The shop: what a purchase may take and what a sale pays, buying and
// selling through the screen with the result for the calling script, and the
// party display's look at equipment, which must leave everything as it was.
#include "scenes/shop_scene.h"

#include <gtest/gtest.h>

#include "field_world.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/menu_world.h"
#include "script/script_data.h"
#include "state/actor.h"
#include "state/actor_world.h"
#include "state/party_info.h"

namespace {

using testsupport::MenuWorld;

// The table expects the largest purchase to be the smaller of 99 minus the count held and gold ÷
// price. A price of 0 is limited by the 99 alone. For example, 35 gold at price 10 gives 3, 95
// held gives 4, and negative gold gives 0.
TEST(ShopArithmetic, PurchasesAreBoundByGoldAndNinetyNineHeldSalesPayHalf) {
  struct Case {
    int32_t gold, price;
    int held, maximum;
  } cases[] = {
      {1000, 10, 0, 99},   // gold for more than 99
      {1000, 10, 95, 4},   // 95 held: four more
      {1000, 10, 99, 0},   // full
      {35, 10, 0, 3},      // gold for three
      {5, 10, 0, 0},       // not even one
      {0, 0, 0, 99},       // free goods
      {0, 0, 90, 9},       // free, 90 held
      {999999, 1, 0, 99},  // plenty
      {-5, 10, 0, 0},      // no gold at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(windows::ShopBuyMaximum(c.gold, c.price, c.held), c.maximum)
        << c.gold << " gold, price " << c.price << ", " << c.held << " held";

  // Expected totals: a purchase costs price × quantity. A sale pays half the price, rounded down,
  // times quantity. So 25 × 3 sells for 12 × 3 = 36 rather than 37, a price of 1 sells for
  // nothing, and 999999 × 99 sells for 499999 × 99 = 49499901.
  struct Trade {
    int32_t price;
    int quantity;
    int64_t buy, sell;
  } trades[] = {{25, 3, 75, 36}, {1, 5, 5, 0}, {0, 9, 0, 0}, {999999, 99, 98999901, 49499901}, {7, 1, 7, 3}};
  for (const Trade& t : trades) {
    EXPECT_EQ(windows::ShopBuyTotal(t.price, t.quantity), t.buy) << t.price << " × " << t.quantity;
    EXPECT_EQ(windows::ShopSellTotal(t.price, t.quantity), t.sell) << t.price << " × " << t.quantity;
  }
}

// Items 1 to 3 are a herb at 10, a stone at 0 and a lance at 25 (the lance is a weapon). The
// vocabulary texts the screens draw are filled in, and ResultByte points at branch 0 of the
// calling script's frame, which Result reads back.
struct ShopWorld : MenuWorld {
  TLcfShopScene scene;
  TLcfgScriptData frame{1};  ///< the calling script
  ShopWorld() {
    scenes::Scenes().Shop = &scene;
    int id = 1;
    for (auto [name, price] : {std::pair{"Herb", 10}, {"Stone", 0}, {"Lance", 25}}) {
      auto& item = database.Item.Obtain(id++);
      item.Name = name;
      item.Price = price;
      item.Description = std::string("A ") + name;
    }
    database.Item.Obtain(3).Kind = data::TLcfItemItem::kWeapon;
    for (int chunk = 41; chunk <= 51; ++chunk) database.Vocabulary.SetText(chunk, "Text" + std::to_string(chunk));
    database.Vocabulary.SetText(92, "Held");
    database.Vocabulary.SetText(93, "Worn");
    database.Vocabulary.SetText(95, "G");
    scene.ResultByte = frame.BranchHandle(0);
    // The scene is marked as the shop, so a return to SceneField shows that the shop was left.
    system().Scene = SceneShop;
  }
  int Result() { return script::ReadBranch(scene.ResultByte); }
};

// With 100 gold and the herb at 10, the maximum is 10. Right twice takes the quantity from 1 to 3,
// up adds 10 but is held at 10, down stops at 1, and right twice gives 3 again. Buying 3 costs 30,
// leaving 70 gold, and the result turns from 1 to 0.
TEST(ShopScene, BuyingThreeTakesTheGoldAndWritesTheResult) {
  ShopWorld w;
  w.scene.ShopMode = 1;
  w.scene.Goods = {1, 3};
  w.party().AddGold(100);
  w.Step(w.scene);
  EXPECT_EQ(w.scene.ShopStep, TLcfShopScene::StepBuyList);
  EXPECT_EQ(w.Result(), 1) << "the shop opened";
  w.Step(w.scene, ButtonDecision);
  ASSERT_EQ(w.scene.ShopStep, TLcfShopScene::StepBuyQuantity);
  EXPECT_EQ(w.scene.NumberWindow.Maximum, 10);
  w.Step(w.scene, 0, ButtonRight);
  w.Step(w.scene, 0, ButtonRight);
  EXPECT_EQ(w.scene.NumberWindow.Quantity, 3);
  w.Step(w.scene, 0, ButtonUp);  // +10, kept to the ten the gold pays for
  EXPECT_EQ(w.scene.NumberWindow.Quantity, 10);
  w.Step(w.scene, 0, ButtonDown);
  w.Step(w.scene, 0, ButtonRight);
  w.Step(w.scene, 0, ButtonRight);
  EXPECT_EQ(w.scene.NumberWindow.Quantity, 3) << "down stops at 1";
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.scene.ShopStep, TLcfShopScene::StepBought);
  EXPECT_EQ(w.party().Gold(), 70);
  EXPECT_EQ(w.party().HeldCount(1), 3);
  EXPECT_EQ(w.Result(), 0);

  // Thirty frames carry the scene from the bought message back to the buy list before the picture
  // is checked.
  for (int f = 0; f < 30; ++f) w.Step(w.scene);
  EXPECT_EQ(w.scene.ShopStep, TLcfShopScene::StepBuyList);
  // The board is drawn at brightness 100 so the picture can be compared with the stored golden
  // image.
  w.draw.Board.SetBrightness(100);
  w.scene.Draw();
  gfxtest::ExpectGolden(w.draw.Board, "scenes", "shop_buy");
  // A buy-only shop's list cancelled returns to the field.
  w.Step(w.scene, ButtonCancel);
  EXPECT_EQ(w.system().Scene, SceneField);
}

// With 99 herbs held, the buy maximum is 0 however much gold there is. Choosing the herb plays the
// buzzer and stays on the list.
TEST(ShopScene, NinetyNineHeldIsRefusedWithTheBuzzer) {
  ShopWorld w;
  w.scene.ShopMode = 1;
  w.scene.Goods = {1};
  w.party().AddGold(5000);
  w.party().AddItem(1, 99);
  w.Step(w.scene);
  // The audio log is cleared so that only sounds from the decision step are checked.
  w.audio.calls.clear();
  w.Step(w.scene, ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_EQ(w.scene.ShopStep, TLcfShopScene::StepBuyList);
}

// In selling mode, the stone (price 0) is first in the list and refused with the buzzer, and the
// result stays 1. The lance's maximum is the 5 held. Selling 3 pays 3 × (25 ÷ 2 rounded down) = 36
// and leaves 2.
TEST(ShopScene, SellingPaysHalfAndAnItemOfNoPriceStays) {
  ShopWorld w;
  w.scene.ShopMode = 2;
  w.party().AddItem(2, 1);  // the stone: no price
  w.party().AddItem(3, 5);  // lances at 25
  w.Step(w.scene);
  ASSERT_EQ(w.scene.ShopStep, TLcfShopScene::StepSellList);
  w.audio.calls.clear();
  w.Step(w.scene, ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer")) << "the stone cannot be sold";
  EXPECT_EQ(w.Result(), 1);

  w.Step(w.scene, 0, ButtonRight);
  EXPECT_EQ(w.scene.SellWindow.SelectedItem(), 3);
  w.Step(w.scene, ButtonDecision);
  ASSERT_EQ(w.scene.ShopStep, TLcfShopScene::StepSellQuantity);
  EXPECT_EQ(w.scene.NumberWindow.Maximum, 5);
  w.Step(w.scene, 0, ButtonRight);
  w.Step(w.scene, 0, ButtonRight);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.party().Gold(), 36);
  EXPECT_EQ(w.party().HeldCount(3), 2);
  EXPECT_EQ(w.Result(), 0);
}

// With no ShopMode set, the shop opens at the choice step. Cancelling there returns to the field
// without trading, and the result stays 1.
TEST(ShopScene, LeavingWithoutTradingKeepsTheResultOne) {
  ShopWorld w;
  w.scene.Goods = {1};
  w.Step(w.scene);
  EXPECT_EQ(w.scene.ShopStep, TLcfShopScene::StepChoice);
  w.Step(w.scene, ButtonCancel);
  EXPECT_EQ(w.system().Scene, SceneField);
  EXPECT_EQ(w.Result(), 1);
}

// ---------------------------------------------------------------------------
// The party display tries each member in the good under the cursor, every
// frame it is drawn.

namespace db = testsupport::db;

struct PreviewWorld : testsupport::FieldSceneWorld {
  testsupport::TPoolLinks pool;
  gamegfx::TLcfSystemGraphic sys;
  TLcfShopScene shop;
  TLcfgScriptData frame{1};

  PreviewWorld() {
    testsupport::InstallActors(*this, pool);
    const std::vector<uint8_t> bmp = gfx::EncodeBmp(gfxtest::SystemBitmap());
    testsupport::WriteFile(game.path() / "System" / "Blue.bmp", std::string(bmp.begin(), bmp.end()));
    sys.LoadSystemGraphic("Blue");
    windows::ResetWindowGlobals();
    windows::WindowGlobals().SystemGraphic = &sys;
    shell::Shell().MultiInput = &input;
    scenes::Scenes().Shop = &shop;
    shop.ResultByte = frame.BranchHandle(0);
    system().Scene = SceneShop;
  }
  ~PreviewWorld() { windows::ResetWindowGlobals(); }

  /// Everything a look may not change: each member's equipment and
  /// statistics, and the inventory entry by entry.
  std::vector<int> Snapshot() {
    std::vector<int> all;
    const TLcfgPartyInfo& party = state::PartyInfo();
    for (int k = 0; k < party.MemberCount(); ++k) {
      const TLcfgPlayerItem& actor = state::ActorById(party.MemberAt(k));
      all.insert(all.end(), actor.Equipment.begin(), actor.Equipment.end());
      all.insert(all.end(), {actor.Attack(), actor.Defense(), actor.Spirit(), actor.Agility(), actor.Hp, actor.Sp});
    }
    for (int i = 0; i < party.ItemCount(); ++i)
      all.insert(all.end(), {party.ItemAt(i), party.ItemCountAt(i), party.ItemUsesAt(i)});
    return all;
  }
};

// Each case builds a fresh world and gives Alex the listed equipment. It then keeps one good under
// the cursor for 300 updated, drawn and counted frames, and the snapshot must not change.
TEST(ShopScene, LookingAtEquipmentChangesNoEquipmentInventoryOrStatistic) {
  // Bea, with a dagger and a sword in her two hands, looks at every good too.
  struct Case {
    const char* what;
    std::array<uint16_t, TLcfgPlayerItem::kSlots> alex;
    int good;
  } cases[] = {
      {"sword and shield, looking at a two-handed sword", {db::kSword, db::kShield, 0, 0, 0}, db::kGreatsword},
      {"a two-handed sword, looking at a shield", {db::kGreatsword, 0, 0, 0, 0}, db::kShield},
      {"sword and shield, looking at the sword worn", {db::kSword, db::kShield, 0, 0, 0}, db::kSword},
      {"sword, shield and mail, looking at a helmet", {db::kSword, db::kShield, db::kMail, 0, 0}, db::kHelm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewWorld w;
    state::ActorById(db::kAlex).Equipment = c.alex;
    state::PartyInfo().AddItem(db::kShield, 2);
    state::PartyInfo().AddItem(db::kMail, 99);
    state::PartyInfo().AddGold(5000);
    w.shop.ShopMode = 1;
    w.shop.Goods = {c.good};
    // No button is held, so the first Update only opens the buy list.
    w.input.Pressed = w.input.Repeated = 0;
    w.shop.Update();
    ASSERT_EQ(w.shop.ShopStep, TLcfShopScene::StepBuyList);
    const std::vector<int> before = w.Snapshot();
    for (int f = 0; f < 300; ++f) {  // five seconds with the good under the cursor
      w.shop.Update();
      w.shop.Draw();
      ++w.system().FrameCount;
    }
    EXPECT_EQ(w.Snapshot(), before);
  }
}

}  // namespace
