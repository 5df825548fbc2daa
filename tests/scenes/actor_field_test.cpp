// The field over real actors: the game's links end the game when every
// member is down, and the inn's night restores them.
#include <gtest/gtest.h>

#include "field_world.h"
#include "scenes/field_scene.h"
#include "scenes/game_links.h"
#include "state/actor.h"
#include "state/actor_world.h"
#include "state/party_info.h"

namespace {

namespace db = testsupport::db;

struct ActorFieldSceneWorld : testsupport::FieldSceneWorld {
  testsupport::TPoolLinks pool;
  gamegfx::TLcfSystemGraphic systemGraphic;
  scenes::TGameLinks links{systemGraphic};
  ActorFieldSceneWorld() {
    testsupport::InstallActors(*this, pool);
    // No sprite sheets in this game folder.
    for (int id : {db::kAlex, db::kBea}) database.Player.Lookup(id).SpriteName.clear();
    // The game's own links, which leave the actor questions to the game state.
    state::State().Links = &links;
    state::Field().Links = &links;
    Enter(5, 5);
    draw.Board.SetBrightness(100);
  }
};

TEST(ActorField, TheGameEndsWhenTheLastMemberFalls) {
  ActorFieldSceneWorld w;
  TLcfgPlayerItem& alex = state::ActorById(db::kAlex);
  TLcfgPlayerItem& bea = state::ActorById(db::kBea);
  alex.Damage(9999, true);
  w.links.CheckGameOver();
  EXPECT_EQ(state::GameSystem().Scene, SceneField);
  bea.Damage(9999, true);
  w.links.CheckGameOver();
  EXPECT_EQ(state::GameSystem().Scene, SceneGameOver);
}

TEST(ActorField, TheInnRestoresEveryMember) {
  ActorFieldSceneWorld w;
  TLcfgPlayerItem& alex = state::ActorById(db::kAlex);
  TLcfgPlayerItem& bea = state::ActorById(db::kBea);
  alex.AddState(db::kPoison);
  alex.Hp = 3;
  alex.Sp = 0;
  bea.Damage(9999, true);
  w.scene.StayAtInn();
  EXPECT_EQ(alex.Hp, alex.MaxHp());
  EXPECT_EQ(alex.Sp, alex.MaxSp());
  EXPECT_FALSE(alex.HasState(db::kPoison));
  EXPECT_EQ(bea.Hp, bea.MaxHp());
  EXPECT_FALSE(bea.HasState(db::kDeath));
}

}  // namespace
