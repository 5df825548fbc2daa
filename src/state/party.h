// The player's party on the map and the three vehicles. The party is one
// character steered by the direction input; it starts touch and action
// events, counts toward random encounters, opens the menu, carries the
// camera and boards and leaves the vehicles: two watercraft (1 and 2),
// boarded by stepping onto them, and the aircraft (3), boarded in place.
#pragma once

#include <cstdint>
#include <string>

#include "state/character.h"

class TLcfgShip;

class TLcfgParty : public TLcfgCharacter {
 public:
  static constexpr int kCameraX = 2304;  ///< the party on tile 9 of the view
  static constexpr int kCameraY = 1792;  ///< and on row 7
  /// Pan speeds 1-6 in 1/16 pixel per frame.
  static int PanSpeed(int speed);

  explicit TLcfgParty(int id = 0);
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override;
  /// Reads the record, then rebuilds the map at the loaded position.
  void LoadFromStream(data::TMemoryStream& s) override;
  /// Notes the map file's and the database's save counters, then writes.
  void SaveToStream(data::TMemoryStream& s) override;

  bool Collides(const TLcfgCharacter& other, bool flag) const override;
  bool CanMove(int fromX, int fromY, int toX, int toY) override;
  void Step(int direction) override;
  void Advance(int units) override;
  void DecideMove() override;
  void SetGraphic(const std::string& name, int index) override;
  void PlaceAt(int map, int x, int y) override;
  void Update() override;

  void ResetPattern();
  void RefreshGraphic();
  bool CanLandHere() const;
  bool AircraftTick();
  void StartEncounter();
  /// Rolls for a random encounter after a step.
  void RollEncounter();
  bool BoardOrLeave();
  void ForceLeaveVehicle();
  bool StartEventsHere(int trigger, bool byKey);
  bool StartEventsAhead(int trigger, bool byKey);
  void PanCamera(int direction, int tiles, int speed);
  void ReturnCamera(int speed);
  int PanFramesLeft() const;
  void SetCameraOffsetX(int value);
  void SetCameraOffsetY(int value);

  /// The vehicle boarded or being boarded, or nullptr.
  TLcfgShip* BoardedVehicle() const;
  bool InAircraft() const { return Vehicle == 3 && Aboard; }
  /// The party's sprite is drawn (not in a vehicle, not hidden).
  bool Visible() const { return !Aboard && !Hidden; }

  // Saved fields.
  uint8_t BoardingStep = 0;
  uint8_t Aboard = 0;
  int32_t Vehicle = 0;  ///< 0 none, 1-3
  uint8_t LeavingStep = 0;
  int32_t WalkingSpeed = 4;
  uint8_t MenuRequested = 0;
  uint8_t CameraFollows = 1;
  int32_t CameraOffsetX = kCameraX, CameraOffsetY = kCameraY;
  int32_t CameraTargetX = kCameraX, CameraTargetY = kCameraY;
  int32_t CameraSpeed = 16;
  int32_t EncounterProgress = 0;
  uint8_t EncounterPending = 0;
  int32_t MapSaveCount = 0;
  int32_t DatabaseSaveCount = 0;

 protected:
  void Loaded() override;

 private:
  void TerrainEffect();
  void LeaveAircraft();
  bool StartEventsOn(int x, int y, int trigger, bool byKey, bool sameLayer);
  void ApplyMapTreeSettings();
  void PanAxis(int32_t& offset, int32_t target, bool horizontal);
};

class TLcfgShip : public TLcfgCharacter {
 public:
  enum : int { Boat = 1, Ship = 2, Airship = 3 };

  TLcfgShip(int id, int kind);
  explicit TLcfgShip(int id) : TLcfgShip(id, id) {}
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override;

  bool Collides(const TLcfgCharacter& other, bool flag) const override;
  bool CanMove(int fromX, int fromY, int toX, int toY) override;
  bool IsOnScreen() const override;
  void Animate() override;
  void DecideMove() override;

  void FaceLeft();
  void FollowParty(const TLcfgParty& party);
  void RefreshVehicleGraphic();
  std::string VehicleGraphicName() const;
  int VehicleGraphicIndex() const;
  void SetVehicleGraphic(const std::string& name, int index);
  /// How many pixels the aircraft is raised, and the strength of its
  /// shadow (0 on the ground).
  int Altitude() const;
  int ShadowStrength() const;
  bool Airborne() const { return VehicleKind == Airship && Flying; }

  int32_t VehicleKind;  ///< 1-3, kept by Clear
  int32_t Ascent = 0;   ///< rising: 256 down to 0 in steps of 8
  int32_t Descent = 0;  ///< landing: 256 down to 0 in steps of 8
  std::string GraphicName;
  int32_t GraphicIndex = 0;

 protected:
  void Loaded() override;
};
