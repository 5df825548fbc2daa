// A map: size, chipset, wrapping, panorama, two layers of tile IDs and events.
#pragma once

#include "data/catalog.h"
#include "data/event.h"

namespace data {

class TLcfChipSetItem;
class TLcfDataBase;

/// One layer of tiles. Cell (x, y) is at index x + y * width.
class TLcfMapLayer {
 public:
  explicit TLcfMapLayer(uint16_t fill) : fill_(fill) { Reset(); }

  /// Keeps the cells of the common rectangle at their (x, y), fills the rest.
  void Resize(int width, int height);
  void Fill() { std::fill(cells_.begin(), cells_.end(), fill_); }
  void Reset() {
    Resize(20, 15);
    Fill();
  }
  /// The tile ID at (x, y); outside coordinates wrap where the layer wraps
  /// and otherwise give -1.
  int Cell(int x, int y) const;
  void SetCell(int x, int y, uint16_t value) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) cells_[static_cast<size_t>(x + y * width_)] = value;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint16_t FillValue() const { return fill_; }
  bool WrapX = false;
  bool WrapY = false;
  std::vector<uint16_t>& Cells() { return cells_; }
  const std::vector<uint16_t>& Cells() const { return cells_; }

 private:
  int width_ = 0, height_ = 0;
  uint16_t fill_;
  std::vector<uint16_t> cells_;
};

/// The graphics side of loading a map, supplied by the game graphics: the
/// chipset's tile graphics and a preload pass of the sprite-sheet cache.
class IMapGraphics {
 public:
  virtual ~IMapGraphics() = default;
  virtual void PrepareTiles(const TLcfChipSetItem& chipSet) = 0;
  virtual void BeginSpritePreload() = 0;
  virtual void PreloadSprite(const std::string& sheetName) = 0;
  /// Always called after BeginSpritePreload, even when a load failed.
  virtual void EndSpritePreload() = 0;
};

/// The file-level behaviour shared by map units.
class TLcfBaseMapUnit : public TCatalogItem {
 public:
  explicit TLcfBaseMapUnit(int id) : TCatalogItem(id) {}
  /// Clear, check the header, load the record.
  virtual void LoadFromBytes(const uint8_t* data, size_t size);
  virtual void LoadFromFile(const std::string& path);
  virtual std::vector<uint8_t> SaveToBytes();
  /// Writes safely (temporary file, then rename).
  virtual void SaveToFile(const std::string& path);
  /// Loads "Map%.4d.lmu" from the game folder (whatever the case of its name)
  /// and takes the map ID.
  void LoadMap(const std::string& gameFolder, int mapId);
};

class TLcfMap : public TLcfBaseMapUnit {
 public:
  /// Maps larger than this many cells per layer are damaged files.
  static constexpr int64_t kMaxCells = 1 << 22;

  explicit TLcfMap(int id = 0) : TLcfBaseMapUnit(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  /// The base load, then the chipset lookup and the graphics steps.
  void LoadFromFile(const std::string& path) override;
  /// Increments the save count, then writes the file.
  std::vector<uint8_t> SaveToBytes() override;

  /// Sets the size; both layers are resized with it.
  void SetSize(int width, int height);
  /// 0 none, 1 vertical, 2 horizontal, 3 both; applied to both layers.
  void SetWrap(uint8_t mode);
  /// Where the chipset is looked up (default: the process-wide database).
  void SetDataBase(TLcfDataBase* database) { database_ = database; }
  void SetGraphics(IMapGraphics* graphics) { graphics_ = graphics; }
  IMapGraphics* Graphics() const { return graphics_; }

  TLcfMapLayer& Lower() { return lowerLayer_; }
  TLcfMapLayer& Upper() { return upperLayer_; }
  const TLcfMapLayer& Lower() const { return lowerLayer_; }
  const TLcfMapLayer& Upper() const { return upperLayer_; }
  TLcfEvent& Events() { return events_; }
  const TLcfEvent& Events() const { return events_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint8_t Wrap() const { return wrap_; }

  int32_t ChipSetID = 1;
  uint8_t PanoramaOn = 0;
  std::string PanoramaName;
  uint8_t PanoramaLoopX = 0;
  uint8_t PanoramaLoopY = 0;
  uint8_t PanoramaAutoX = 0;
  int32_t PanoramaSpeedX = 0;
  uint8_t PanoramaAutoY = 0;
  int32_t PanoramaSpeedY = 0;
  int32_t SaveCount = 0;

 protected:
  void Loaded() override;

 private:
  int32_t width_ = 20;
  int32_t height_ = 15;
  uint8_t wrap_ = 0;
  TLcfMapLayer lowerLayer_{0};
  TLcfMapLayer upperLayer_{10000};
  std::vector<uint8_t> lowerBytes_, upperBytes_;  ///< layer chunks while loading
  TLcfEvent events_;
  TLcfDataBase* database_ = nullptr;
  IMapGraphics* graphics_ = nullptr;
};

/// The chipset table index of a tile ID (lower IDs below 10000 give 0..161
/// for the IDs maps hold; upper IDs give 0..143).
int TileTableIndex(int tileId);

}  // namespace data
