/*
 * Holds the battle state of the enemy troop. Each TLcfgMonsterItem reads its stats from the
 * database record named by EnemyId and keeps HP, SP, its sprite, and flash, blink, collapse and
 * explode counters; TLcfgMonster is the catalog of these, keyed from 1 by position. SetupTroop
 * fills the list from a troop record, and Publish mirrors it into the global Enemies list when
 * this list is the installed one. Each frame, Update ticks the counters and any running battle
 * animation, and Draw paints enemies ordered by DrawKey, then the animation. AutoChooseAction
 * picks each enemy's action by weighted chance among the record's actions whose conditions hold.
 */
#include "state/monster.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/database.h"
#include "platform/random.h"
#include "shell/file_lookup.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/system.h"

namespace {

const data::TLcfDataBase* Db() { return data::DataGlobals().DataBase; }

// Party queries read the save only when one exists; without a save the party counts as empty.
bool HasSave() { return state::State().SaveData != nullptr; }

int PartySize() { return HasSave() ? state::PartyInfo().MemberCount() : 0; }

const TLcfgPlayerItem* MemberAt(int position) {
  return HasSave() ? state::FindActor(state::PartyInfo().MemberAt(position)) : nullptr;
}

const data::TLcfSkillItem* SkillOf(int id) {
  const data::TLcfDataBase* db = Db();
  return db ? db->Skill.Find(id) : nullptr;
}

/// value × 100 ÷ maximum; a maximum of 0 counts as 0 %.
int64_t Percent(int64_t value, int64_t maximum) { return maximum > 0 ? value * 100 / maximum : 0; }

// Both bounds are inclusive.
bool Between(int64_t value, int64_t lo, int64_t hi) { return lo <= value && value <= hi; }

void PlaySoundOf(const data::TLcfSound& sound) {
  // A sound that is switched off plays nothing.
  if (sound.IsOff()) return;
  state::Audio().PlaySound(state::SoundPath(sound.Name), sound.Volume, sound.Tempo, sound.Balance);
}

}  // namespace

namespace state {

TLcfgMonster& Monsters() {
  // Without an installed list, callers get a static list of their own, so a usable reference is
  // always returned.
  static TLcfgMonster standing;
  TLcfgMonster* installed = State().Monsters;
  return installed ? *installed : standing;
}

}  // namespace state

// ---------------------------------------------------------------------------
// One enemy

TLcfgMonsterItem::TLcfgMonsterItem(int id) : TLcfgUnitItem(id) {
  // Sprite flags are set once here; Clear only frees the pixels, so the flags persist across
  // reuse.
  Sprite.SetTransparent(true);
  Sprite.SetAutoSize(true);
  Clear();
}

void TLcfgMonsterItem::Clear() {
  TLcfgUnitItem::Clear();
  EnemyId = 0;
  Hp = Sp = 0;
  Sprite.FreePixels();
  FlashStrength = 0;
  FlashFrames = 0;
  BlinkFrames = 0;
}

const data::TLcfMonsterItem* TLcfgMonsterItem::Record() const {
  const data::TLcfDataBase* db = Db();
  // EnemyId 0 or an ID the database lacks gives nullptr, and each stat getter below then returns
  // its own default.
  return db && EnemyId > 0 ? db->Monster.Find(EnemyId) : nullptr;
}

std::string TLcfgMonsterItem::GetName() const {
  const data::TLcfMonsterItem* r = Record();
  return r ? r->Name : std::string();
}

int TLcfgMonsterItem::MaxHp() const {
  const data::TLcfMonsterItem* r = Record();
  return r ? r->MaxHp : 0;
}
int TLcfgMonsterItem::MaxSp() const {
  const data::TLcfMonsterItem* r = Record();
  return r ? r->MaxSp : 0;
}
int TLcfgMonsterItem::BaseAttack() const {
  const data::TLcfMonsterItem* r = Record();
  return r ? r->Attack : 0;
}
int TLcfgMonsterItem::BaseDefense() const {
  const data::TLcfMonsterItem* r = Record();
  return r ? r->Defence : 0;
}
int TLcfgMonsterItem::BaseSpirit() const {
  const data::TLcfMonsterItem* r = Record();
  return r ? r->Spirit : 0;
}
int TLcfgMonsterItem::BaseAgility() const {
  const data::TLcfMonsterItem* r = Record();
  return r ? r->Agility : 0;
}

int TLcfgMonsterItem::AttributeRank(int attribute) const {
  const data::TLcfMonsterItem* r = Record();
  // Without a record, rank 2 is assumed here, and StateRank assumes rank 1.
  return r ? r->AttributeRank(attribute) : 2;
}

int TLcfgMonsterItem::StateRank(int state) const {
  const data::TLcfMonsterItem* r = Record();
  return r ? r->StateRank(state) : 1;
}

double TLcfgMonsterItem::CriticalRate() const {
  const data::TLcfMonsterItem* r = Record();
  // A frequency below 1 would divide by zero: such an enemy lands no critical hits.
  if (!r || !r->CanCritical || r->CriticalFrequency < 1) return 0;
  // A frequency of 30 gives 100 / 30, about 3.33.
  return 100.0 / r->CriticalFrequency;
}

int TLcfgMonsterItem::HitRate() const {
  const data::TLcfMonsterItem* r = Record();
  // A record flagged MissOften hits 70 times in 100; anything else, including no record, hits 90.
  return r && r->MissOften ? 70 : 90;
}

void TLcfgMonsterItem::LoadPicture() {
  // The old image is freed first, so a missing record or picture leaves no stale sprite.
  Sprite.FreePixels();
  const data::TLcfMonsterItem* r = Record();
  if (!r || r->PictureName.empty()) return;
  Sprite.LoadFromFile(shell::FindMediaFile(r->PictureName, "Monster", shell::MediaKind::Image), gfx::TRaise::No);
  // The hue shifts only on a loaded image; a failed load, which raises nothing, leaves width 0.
  if (Sprite.Width() > 0) Sprite.ShiftHue(r->Hue);
}

void TLcfgMonsterItem::SetupEnemy(int enemyId) {
  // Clear runs before EnemyId is set because MaxHp and MaxSp read the record through EnemyId; HP
  // and SP start full.
  Clear();
  EnemyId = enemyId;
  Hp = MaxHp();
  Sp = MaxSp();
  LoadPicture();
}

void TLcfgMonsterItem::Transform(int enemyId) {
  // No Clear here, so unit state survives; the current HP is kept, capped by the new maximum.
  EnemyId = enemyId;
  Hp = std::min(Hp, MaxHp());
  Sp = std::max(Sp, MaxSp());
  LoadPicture();
  // Ends with a flash of all channels at 31, strength 31, over 20 frames.
  StartFlash(31, 31, 31, 31, 20);
}

void TLcfgMonsterItem::StartFlash(int red, int green, int blue, double strength, int frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  FlashFrames = frames;
}

// Sort key for Draw: the sprite's half height plus BattleY. An exploding enemy adds 1000 so it
// draws after the rest.
int TLcfgMonsterItem::DrawKey() const { return Sprite.Height() / 2 + BattleY + (ExplodeFrames > 0 ? 1000 : 0); }

void TLcfgMonsterItem::UpdateEffects() {
  if (FlashFrames > 0) --FlashFrames;
  // Removes 1/(frames + 1) of the strength after the count drops, so it reaches 0 on the last
  // frame: strength 30 with 3 frames goes 20, 10, 0. With 0 frames it drops to 0 at once.
  FlashStrength -= FlashStrength / (FlashFrames + 1);
  if (BlinkFrames > 0) --BlinkFrames;
  if (CollapseFrames > 0) --CollapseFrames;
  if (ExplodeFrames > 0) --ExplodeFrames;
}

void TLcfgMonsterItem::Draw(gfx::TLumenBoard& board, const state::TBattleScreenLinks& screen) {
  // A dead enemy still draws while it collapses.
  if (Hp == 0 && CollapseFrames == 0) return;
  // Blinking hides the sprite for 5 frames in each 10 (BlinkFrames 5..9, 15..19, and so on).
  if (BlinkFrames % 10 >= 5) return;
  if (Sprite.Width() == 0 || Sprite.Height() == 0) return;
  int opacity = 255;
  // Fades by frame count, 7 per collapse frame or 12 per explode frame; 10 explode frames give
  // 120.
  if (CollapseFrames > 0)
    opacity = 7 * CollapseFrames;
  else if (ExplodeFrames > 0)
    opacity = 12 * ExplodeFrames;
  const data::TLcfMonsterItem* r = Record();
  // Translucent records scale opacity by 160/255, so 255 becomes 160.
  if (r && r->Translucent) opacity = opacity * 160 / 255;
  Sprite.SetOpacity(opacity);
  Sprite.LocalColor.SetFlash(FlashRed, FlashGreen, FlashBlue, static_cast<int>(std::lround(FlashStrength)));
  screen.ApplyScreenColor(Sprite);
  // Grows from 1.0 toward 2.0 as the explosion runs: ExplodeFrames 20 gives 1.0, 10 gives 1.5 and
  // 1 gives 1.95.
  const double scale = ExplodeFrames > 0 ? (20 - ExplodeFrames) / 20.0 + 1 : 1.0;
  int sx = 0, sy = 0;
  screen.ShakeOffsets(sx, sy);
  // Drawn around the sprite's centre at BattleX and BattleY, moved by the screen shake.
  board.DrawSheetZoomed(BattleX + sx, BattleY + sy, Sprite, Sprite.BoundsRect(), Sprite.Width() / 2,
                        Sprite.Height() / 2, scale);
}

bool TLcfgMonsterItem::AimAtRandomMember() {
  const int members = PartySize();
  std::vector<int> able;
  for (int i = 0; i < members; ++i)
    if (const TLcfgPlayerItem* m = MemberAt(i); m && m->CanAct()) able.push_back(i);
  // The draw repeats until it finds a member who can act; with none, no one is aimed at.
  if (able.empty()) return false;
  // Drawing among all members until an able one comes up picks each able member alike.
  Action.TargetKind = TLcfgUnitActItem::kOneAlly;
  Action.TargetIndex = able[static_cast<size_t>(platform::Random(static_cast<int>(able.size())))];
  return true;
}

void TLcfgMonsterItem::AutoChooseAction() {
  using namespace state::act;
  Action.Clear();
  // A restricted enemy keeps the action just cleared.
  if (!NotRestricted()) return;
  const TLcfgMonster& list = state::Monsters();
  // Random attacks on the party, or Charged, skip the action table entirely.
  if (AttacksEnemiesAtRandom() || Charged) {
    if (!AimAtRandomMember()) return;
    Action.Kind = kBasic;
    Action.Basic = kAttack;
    return;
  }
  if (AttacksAlliesAtRandom()) {
    if (list.Count() == 0) return;
    Action.Kind = kBasic;
    Action.Basic = kAttack;
    Action.TargetKind = TLcfgUnitActItem::kOneEnemy;
    // Aims at a random position in its own list, which may be itself.
    Action.TargetIndex = platform::Random(list.Count());
    return;
  }
  const data::TLcfMonsterItem* record = Record();
  if (!record) return;
  const data::TLcfMonsterAct& actions = record->Actions;
  const int n = actions.Count();
  // weights[i] stays 0 for actions whose condition fails; best tracks the top rating among those
  // that hold.
  std::vector<int64_t> weights(static_cast<size_t>(n), 0);
  int64_t best = 0;
  for (int i = 0; i < n; ++i) {
    const data::TLcfMonsterActItem& a = *actions.Items(i);
    bool holds = false;
    // Condition 0 always holds; 1 needs a switch on; 2 a turn match; 3 to 7 need ranges of enemies
    // able to act, own HP %, own SP %, party average level and PartyStrainPercent. Conditions 1,
    // 2, 6 and 7 fail without a save.
    switch (a.Condition) {
      case 0:
        holds = true;
        break;
      case 1:
        holds = HasSave() && state::GameSystem().Switch(a.ConditionSwitch) != 0;
        break;
      case 2:
        holds = HasSave() && state::PartyInfo().TurnMatches(a.ConditionA, a.ConditionB);
        break;
      case 3:
        holds = Between(list.AliveCount(), a.ConditionA, a.ConditionB);
        break;
      case 4:
        holds = Between(Percent(Hp, MaxHp()), a.ConditionA, a.ConditionB);
        break;
      case 5:
        holds = Between(Percent(Sp, MaxSp()), a.ConditionA, a.ConditionB);
        break;
      case 6:
        holds = HasSave() && Between(state::PartyInfo().AverageLevel(), a.ConditionA, a.ConditionB);
        break;
      case 7:
        holds = HasSave() && Between(state::PartyInfo().PartyStrainPercent(), a.ConditionA, a.ConditionB);
        break;
      default:
        break;
    }
    // A skill action the enemy cannot use now is dropped before it is rated.
    if (holds && a.Kind == 1 && !CanUseSkill(a.SkillID)) holds = false;
    // A rating of 0 or below never wins a choice.
    if (holds && a.Rating > 0) {
      weights[static_cast<size_t>(i)] = a.Rating;
      best = std::max<int64_t>(best, a.Rating);
    }
  }
  if (best == 0) return;
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) {
    int64_t& w = weights[static_cast<size_t>(i)];
    if (w <= 0) continue;
    // Ratings are rebased so the best gets 10, and any rating 10 or more below it drops out: with
    // best 15, rating 12 gets 7 and rating 4 gets max(0, -1) = 0.
    w = std::max<int64_t>(0, w + 10 - best);
    const data::TLcfMonsterActItem& a = *actions.Items(i);
    if (w > 0 && a.Kind == 1) {
      // A kind-0 skill is also dropped when no target would be touched: scope 2 tests the enemy
      // itself, and scopes 3 and 4 need at least one enemy in this list that SkillTouches accepts.
      const data::TLcfSkillItem* skill = SkillOf(a.SkillID);
      if (skill && skill->Kind == 0) {
        bool reaches = true;
        if (skill->Scope == 2) {
          reaches = SkillTouches(a.SkillID, *this);
        } else if (skill->Scope == 3 || skill->Scope == 4) {
          reaches = false;
          for (int e = 0; e < list.Count() && !reaches; ++e) reaches = SkillTouches(a.SkillID, *list.Items(e));
        }
        if (!reaches) w = 0;
      }
    }
    sum += w;
  }
  if (sum <= 0) return;
  // r is drawn from platform::Random over the sum, capped at INT_MAX; subtracting the weights in
  // order picks action i with chance w[i]/sum. With weights 10 and 6, r 0..9 picks the first and
  // 10..15 the second.
  int64_t r = platform::Random(static_cast<int>(std::min<int64_t>(sum, INT_MAX)));
  int chosen = -1;
  for (int i = 0; i < n; ++i) {
    const int64_t w = weights[static_cast<size_t>(i)];
    if (w <= 0) continue;
    if (r < w) {
      chosen = i;
      break;
    }
    r -= w;
  }
  if (chosen < 0) return;
  const data::TLcfMonsterActItem& a = *actions.Items(chosen);
  switch (a.Kind) {
    case 0:
      Action.Kind = kBasic;
      Action.Basic = a.Basic;
      // Attacks need an able party member; with none, the action becomes kNone.
      if (a.Basic == kAttack || a.Basic == kAttackTwice) {
        if (!AimAtRandomMember()) Action.Kind = kNone;
      } else if (a.Basic == kSelfDestruct) {
        // Self-destruct sets kAllAllies and no index.
        Action.TargetKind = TLcfgUnitActItem::kAllAllies;
      }
      break;
    case 1: {
      Action.Kind = kSkill;
      Action.SkillId = a.SkillID;
      const data::TLcfSkillItem* skill = SkillOf(a.SkillID);
      // A skill that is not kind 0, or is missing, gets no target settings here.
      if (!skill || skill->Kind != 0) break;
      // Scope 0 aims at a random able party member, 1 at kAllAllies, 2 at itself by Position, 3 at
      // one enemy of this list drawn up to 100 times until SkillTouches accepts one, and 4 at all
      // enemies.
      switch (skill->Scope) {
        case 0:
          if (!AimAtRandomMember()) Action.Kind = kNone;
          break;
        case 1:
          Action.TargetKind = TLcfgUnitActItem::kAllAllies;
          break;
        case 2:
          Action.TargetKind = TLcfgUnitActItem::kOneEnemy;
          Action.TargetIndex = Position();
          break;
        case 3:
          Action.TargetKind = TLcfgUnitActItem::kOneEnemy;
          // If no draw succeeds, TargetIndex stays as Action.Clear left it.
          for (int draw = 0; draw < 100 && list.Count() > 0; ++draw) {
            const int p = platform::Random(list.Count());
            if (SkillTouches(a.SkillID, *list.Items(p))) {
              Action.TargetIndex = p;
              break;
            }
          }
          break;
        case 4:
          Action.TargetKind = TLcfgUnitActItem::kAllEnemies;
          break;
        default:
          break;
      }
      break;
    }
    case 2:
      Action.Kind = kTransform;
      Action.Params[kTransformId] = a.TransformID;
      break;
    default:
      return;
  }
  // The switch settings apply to any kind chosen; an unknown kind has already returned without
  // them.
  if (a.SwitchOn) Action.Params[kSwitchOnId] = a.SwitchOnID;
  if (a.SwitchOff) Action.Params[kSwitchOffId] = a.SwitchOffID;
}

// ---------------------------------------------------------------------------
// The list

TLcfgMonster::TLcfgMonster() : TCatalogOf(data::msg::InvalidMonster) {}

TLcfgMonster::~TLcfgMonster() {
  // Only the installed list empties the global mirror, so destroying another list leaves that
  // mirror alone.
  if (state::State().Enemies.size() > 0 && state::State().Monsters == this) state::State().Enemies.clear();
}

void TLcfgMonster::Publish() {
  // A list that is not installed leaves the global Enemies untouched.
  if (state::State().Monsters != this) return;
  std::vector<TLcfgUnitItem*>& enemies = state::State().Enemies;
  enemies.clear();
  // The mirror holds pointers into this catalog, so it is rebuilt after each Clear and SetupTroop.
  for (int i = 0; i < Count(); ++i) enemies.push_back(Items(i));
}

namespace {

/// No battle scene around the enemies: no flash, no shake, no tone.
class TNoBattleScreen final : public state::TBattleScreenLinks {
 public:
  void SetScreenFlash(const gamegfx::TAnimationFlash&, int) override {}
  void ShakeOffsets(int& x, int& y) const override { x = y = 0; }
  void ApplyScreenColor(gfx::TLumenSheet& sheet) const override { sheet.ScreenColor.ResetColor(); }
};

}  // namespace

state::TBattleScreenLinks& TLcfgMonster::Screen() const {
  static TNoBattleScreen neutral;
  // Without ScreenLinks, the neutral screen lets Draw and Update run outside a battle scene.
  return ScreenLinks ? *ScreenLinks : neutral;
}

void TLcfgMonster::Clear() {
  TCatalog::Clear();
  TroopId = 0;
  Animation.ForgetImage();
  Animation.SetAnimation(nullptr);
  AnimationId = AnimationTarget = AnimationCounter = 0;
  AnimationPlaying = 0;
  Publish();
}

void TLcfgMonster::SetupTroop(int troopId) {
  // Only the catalog is cleared; unlike Clear, this keeps the animation state.
  TCatalog::Clear();
  TroopId = troopId;
  const data::TLcfDataBase* db = Db();
  // Raised after the list was emptied and TroopId was set.
  if (!db) throw data::ELookupError(data::msg::InvalidMonGroup);
  const data::TLcfMonGroupItem& troop = db->MonGroup.Lookup(troopId);
  // Troops larger than kMaxEnemies are cut; catalog IDs are positions from 1 in troop order.
  const int members = std::min(troop.Members.Count(), kMaxEnemies);
  for (int i = 0; i < members; ++i) {
    const data::TLcfMonGroupMonsterItem& member = *troop.Members.Items(i);
    TLcfgMonsterItem& enemy = Obtain(i + 1);
    enemy.SetupEnemy(member.MonsterID);
    enemy.BattleX = member.X;
    enemy.BattleY = member.Y;
    // Hidden members enter with Present 0.
    enemy.Present = member.Hidden ? 0 : 1;
  }
  Publish();
}

int TLcfgMonster::AverageAgility() const {
  // Never returns 0: an empty list, or a mean that truncates to 0 (agilities 0 and 1), gives 1.
  if (Count() == 0) return 1;
  int64_t sum = 0;
  for (int i = 0; i < Count(); ++i) sum += Items(i)->Agility();
  const int64_t mean = sum / Count();
  return mean == 0 ? 1 : static_cast<int>(mean);
}

int TLcfgMonster::AliveCount() const {
  int n = 0;
  // Counts the enemies for which CanAct holds; condition 3 of AutoChooseAction compares against
  // this.
  for (int i = 0; i < Count(); ++i) n += Items(i)->CanAct() ? 1 : 0;
  return n;
}

void TLcfgMonster::ChooseActions() {
  for (int i = 0; i < Count(); ++i) Items(i)->AutoChooseAction();
}

int TLcfgMonster::AnimationFrames(int id) {
  const data::TLcfDataBase* db = Db();
  const data::TLcfAnimationItem* a = db && id > 0 ? db->Animation.Find(id) : nullptr;
  return a ? a->Frames.Count() : 0;
}

void TLcfgMonster::PlayAnimation(int id, int target) {
  AnimationId = id;
  AnimationTarget = target;
  AnimationCounter = 0;
  if (id != 0) {
    const data::TLcfDataBase* db = Db();
    // Target -2 skips building the flashes, and Draw draws nothing for targets below -1.
    Animation.SetAnimation(db ? db->Animation.Find(id) : nullptr,
                           target == -2 ? gamegfx::TAnimationFlashes::Skip : gamegfx::TAnimationFlashes::Build);
  } else {
    Animation.ForgetImage();
    Animation.SetAnimation(nullptr);
  }
  AnimationPlaying = 1;
}

void TLcfgMonster::Update() {
  for (int i = 0; i < Count(); ++i) Items(i)->UpdateEffects();
  if (!AnimationPlaying) return;
  // c is the count before this tick, so the sound for ID 0 plays on the first Update after
  // PlayAnimation, then playing stops after 20 counts.
  const int c = AnimationCounter;
  ++AnimationCounter;
  if (AnimationId == 0) {
    if (c == 0 && HasSave()) state::GameSystem().PlaySystemSound(7);
    if (AnimationCounter >= 20) AnimationPlaying = 0;
    return;
  }
  const int64_t frames = Animation.FrameCount();
  // Each animation frame lasts two updates, with k = counter / 2; 5 frames run until the counter
  // reaches 10. Target -2 also stops at TimedLength.
  bool running = AnimationCounter < 2 * frames;
  if (AnimationTarget == -2) running = running && AnimationCounter < 2 * Animation.TimedLength();
  if (!running) {
    AnimationPlaying = 0;
    return;
  }
  const int k = AnimationCounter / 2;
  // Target -1 flashes every enemy, and any other value flashes only the enemy at that index. The
  // flash is given 0 frames, so the next UpdateEffects clears it unless it is renewed.
  Screen().SetScreenFlash(Animation.ScreenFlash(k), 0);
  const gamegfx::TAnimationFlash flash = Animation.TargetFlash(k);
  for (int i = 0; i < Count(); ++i)
    if (AnimationTarget == -1 || AnimationTarget == i)
      Items(i)->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, 0);
  // Frame k's sounds play on odd counts, once per frame.
  if (AnimationCounter % 2 == 1) Animation.PlayFrameSounds(k, PlaySoundOf);
}

void TLcfgMonster::Draw(gfx::TLumenBoard& board) {
  struct TMonsterOrder {
    int Position;
    int Key;
  };
  std::vector<TMonsterOrder> order;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->IsVisible()) order.push_back({i, Items(i)->DrawKey()});
  std::stable_sort(order.begin(), order.end(), [](const TMonsterOrder& a, const TMonsterOrder& b) {
    // Lower keys draw first, and on equal keys the higher position draws first.
    return a.Key != b.Key ? a.Key < b.Key : a.Position > b.Position;
  });
  const state::TBattleScreenLinks& screen = Screen();
  for (const TMonsterOrder& o : order) Items(o.Position)->Draw(board, screen);

  const data::TLcfAnimationItem* animation = Animation.Animation();
  if (!AnimationPlaying || AnimationId <= 0 || AnimationTarget < -1 || !animation) return;
  const int k = AnimationCounter / 2;
  // Scope 1 draws once at the fixed point (160, 80); other scopes draw at each target.
  if (animation->Scope == 1) {
    Animation.DrawAnimationFrame(board, 160, 80, k);
    return;
  }
  const auto at = [&](const TLcfgMonsterItem& enemy) {
    const int h = enemy.Sprite.Height();
    // With a sprite 64 high, position 0 draws at BattleY - 32, 1 at BattleY, and others at BattleY
    // + 32.
    const int o = animation->Position == 0 ? h / 2 : animation->Position == 1 ? 0 : -(h / 2);
    Animation.DrawAnimationFrame(board, enemy.BattleX, enemy.BattleY - o, k);
  };
  if (AnimationTarget >= 0) {
    // Catalog IDs are positions plus 1, as SetupTroop assigned them.
    if (const TLcfgMonsterItem* enemy = Find(AnimationTarget + 1)) at(*enemy);
    return;
  }
  // Target -1 draws on every visible enemy, in drawing order.
  for (const TMonsterOrder& o : order) at(*Items(o.Position));
}
