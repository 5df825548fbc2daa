// Party members and the actors: experience, level, parameters, skills,
// equipment, HP, SP, conditions, full recovery, damage, and the name, title,
// sprite and face overrides.
#include <algorithm>
#include <climits>
#include <vector>

#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/scripter.h"
#include "state/actor.h"
#include "state/battle_calc.h"
#include "state/party.h"
#include "state/party_info.h"

namespace script {

namespace {

using data::TLcfEventScriptLine;

/// The actors a command of codes 10410-10500 works on: op0 0 every party
/// member in party order, 1 the actor op1, other values the actor whose ID
/// is variable[op1]. A named actor that does not exist raises the lookup's
/// message; a party member without an actor is passed over.
std::vector<TLcfgPlayerItem*> TargetActors(const TLcfEventScriptLine& line) {
  std::vector<TLcfgPlayerItem*> actors;
  switch (line.Param(0)) {
    case 0: {
      const TLcfgPartyInfo& party = state::PartyInfo();
      for (int i = 0; i < party.MemberCount(); ++i)
        if (TLcfgPlayerItem* actor = state::FindActor(party.MemberAt(i))) actors.push_back(actor);
      break;
    }
    case 1:
      actors.push_back(&state::ActorById(line.Param(1)));
      break;
    default:
      actors.push_back(&state::ActorById(Variable(line.Param(1))));
      break;
  }
  return actors;
}

/// After a change to the party or its members in the field: nobody left
/// standing ends the game (the field scene's check).
void CheckTotalDefeat() {
  if (state::GameSystem().Scene != SceneField) return;
  const TLcfgPartyInfo& party = state::PartyInfo();
  if (party.MemberCount() > 0 && !party.AnyMemberCanAct()) state::FieldLinks().CheckGameOver();
}

/// The party's sprite on the map follows its (new) leader.
void RefreshPartySprite() {
  if (TLcfgParty* party = state::Party()) party->RefreshGraphic();
}

TAnnounce Announce(const TLcfEventScriptLine& line) { return line.Param(5) != 0 ? TAnnounce::Yes : TAnnounce::No; }

void ChangePartyMembers(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int actor = SelectedValue(line, 1, 2);
  TLcfgPartyInfo& party = state::PartyInfo();
  if (line.Param(0) == 0) {
    // Only actors of the database can join.
    if (state::Links().ActorExists(actor)) party.AddMember(actor);
  } else {
    party.RemoveMember(actor);
  }
  RefreshPartySprite();
  RefreshMapPages();
  CheckTotalDefeat();
}

void ChangeExperience(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int64_t amount = SelectedValue(line, 3, 4);
  for (TLcfgPlayerItem* actor : TargetActors(line)) {
    if (line.Param(2) == 0)
      actor->GainExp(amount, Announce(line));
    else
      actor->LoseExp(amount);
  }
  CheckTotalDefeat();
}

void ChangeLevel(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int64_t levels = SelectedValue(line, 3, 4);
  for (TLcfgPlayerItem* actor : TargetActors(line)) {
    if (line.Param(2) == 0)
      actor->ChangeLevel(levels, Announce(line));
    else
      actor->LowerLevel(levels);
  }
  CheckTotalDefeat();
}

void ChangeParameter(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int64_t amount = SelectedValue(line, 4, 5);
  for (TLcfgPlayerItem* actor : TargetActors(line))
    actor->ChangeBonus(line.Param(3), line.Param(2) == 0 ? amount : -amount);
  CheckTotalDefeat();
}

void ChangeSkills(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int skill = SelectedValue(line, 3, 4);
  for (TLcfgPlayerItem* actor : TargetActors(line)) {
    if (line.Param(2) == 0)
      actor->LearnSkill(skill);
    else
      actor->ForgetSkill(skill);
  }
  CheckTotalDefeat();
}

/// The slot an equip command puts the item in: its kind's slot, or the
/// second hand for a two-weapon actor whose first hand holds a one-handed
/// weapon and whose second is free; -1 for items that are not equipment.
int EquipSlotFor(const TLcfgPlayerItem& actor, const data::TLcfItemItem& item) {
  const int slot = item.EquipSlot();
  if (slot != 0 || !actor.IsTwoWeapon() || actor.EquipmentAt(1) != 0) return slot;
  const data::TLcfItemItem* held = data::DataGlobals().DataBase->Item.Find(actor.EquipmentAt(0));
  if (held && held->IsWeapon() && !held->IsTwoHanded() && !item.IsTwoHanded()) return 1;
  return slot;
}

void ChangeEquipment(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const bool equip = line.Param(2) == 0;
  const int itemId = equip ? SelectedValue(line, 3, 4) : 0;
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  const data::TLcfItemItem* item = db && itemId != 0 ? db->Item.Find(itemId) : nullptr;
  for (TLcfgPlayerItem* actor : TargetActors(line)) {
    if (equip) {
      if (!item) continue;
      if (const int slot = EquipSlotFor(*actor, *item); slot >= 0) actor->Equip(slot, itemId);
    } else if (line.Param(3) == 5) {
      for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) actor->Unequip(slot);
    } else {
      actor->Unequip(line.Param(3));
    }
  }
  CheckTotalDefeat();
}

void ChangeHp(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int64_t amount = SelectedValue(line, 3, 4);
  for (TLcfgPlayerItem* actor : TargetActors(line)) {
    if (line.Param(2) == 0)
      actor->Heal(amount);
    else
      actor->Damage(amount, line.Param(5) != 0);
  }
  CheckTotalDefeat();
}

void ChangeSp(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int64_t amount = SelectedValue(line, 3, 4);
  for (TLcfgPlayerItem* actor : TargetActors(line)) {
    if (line.Param(2) == 0)
      actor->GainSp(amount);
    else
      actor->LoseSp(amount);
  }
  CheckTotalDefeat();
}

void ChangeCondition(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  for (TLcfgPlayerItem* actor : TargetActors(line)) {
    if (line.Param(2) == 0)
      actor->AddState(line.Param(3));
    else
      actor->RemoveState(line.Param(3));
  }
  CheckTotalDefeat();
}

void FullRecovery(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  for (TLcfgPlayerItem* actor : TargetActors(line)) actor->FullRecover();
  CheckTotalDefeat();
}

void InflictDamage(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int64_t base = line.Param(2), attackFactor = line.Param(3), spiritFactor = line.Param(4);
  // The variance is a tenth-step between 0 and 10.
  const int64_t variance = std::clamp(line.Param(5), 0, 10);
  for (TLcfgPlayerItem* actor : TargetActors(line)) {
    int64_t d = base - attackFactor * actor->Defense() / 400 - spiritFactor * actor->Spirit() / 800;
    d = std::max<int64_t>(d, 0);
    if (variance > 0) {
      const int64_t s = std::max<int64_t>(1, d * variance / 10);
      d = d + state::RandomUpTo(s) - s / 2;
    }
    // The variable takes the damage as it is, held only to what it can store.
    if (line.Param(6) != 0)
      state::GameSystem().SetVariable(line.Param(7),
                                      static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX)));
    actor->Damage(d, true);
  }
  CheckTotalDefeat();
}

void ChangeActorName(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  state::ActorById(line.Param(0)).SetName(line.Text);
}

void ChangeActorTitle(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  state::ActorById(line.Param(0)).SetTitle(line.Text);
}

void ChangeActorSprite(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  state::ActorById(line.Param(0)).SetSprite(line.Text, line.Param(1), line.Param(2) != 0);
  RefreshPartySprite();
}

void ChangeActorFace(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int actor = line.Param(0);
  state::ActorById(actor).SetFace(line.Text, line.Param(1));
  TLcfgPartyInfo& party = state::PartyInfo();
  for (int i = 0; i < party.MemberCount(); ++i)
    if (party.MemberAt(i) == actor) party.RefreshFace(i);
}

}  // namespace

void InstallActorCommands(TDispatcher& d) {
  d.Register(10330, ChangePartyMembers);
  d.Register(10410, ChangeExperience);
  d.Register(10420, ChangeLevel);
  d.Register(10430, ChangeParameter);
  d.Register(10440, ChangeSkills);
  d.Register(10450, ChangeEquipment);
  d.Register(10460, ChangeHp);
  d.Register(10470, ChangeSp);
  d.Register(10480, ChangeCondition);
  d.Register(10490, FullRecovery);
  d.Register(10500, InflictDamage);
  d.Register(10610, ChangeActorName);
  d.Register(10620, ChangeActorTitle);
  d.Register(10630, ChangeActorSprite);
  d.Register(10640, ChangeActorFace);
}

}  // namespace script
