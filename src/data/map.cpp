/*
 * Holds the map-layer grid, the file load and save shared by map units, and the map record's field
 * table. A layer keeps tile IDs row by row with a fill value, and its Cell wraps along the axes
 * the map's wrap mode turns on. While reading, the two layer chunks are kept as raw bytes. Loaded
 * then checks the final width and height, sizes both layers and copies the bytes in. LoadFromFile
 * adds the chipset lookup and, when graphics are set, tile preparation and one sprite-preload pass
 * over every event page.
 */
#include "data/map.h"

#include "data/chipset.h"
#include "data/database.h"
#include "data/game_file.h"
#include "platform/file_io.h"

namespace data {

void TLcfMapLayer::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Negative sizes were clamped to 0 first. The new grid starts all at the fill value. Only the
  // rectangle common to the old and new size is copied, one row at a time.
  std::vector<uint16_t> cells(static_cast<size_t>(width) * static_cast<size_t>(height), fill_);
  // Resizing 20x15 to 10x20 gives w = 10 and h = 15. The first 10 cells of rows 0..14 are kept,
  // and rows 15..19 stay at the fill value.
  int w = std::min(width, width_), h = std::min(height, height_);
  for (int y = 0; y < h; ++y)
    std::copy_n(cells_.begin() + y * width_, w, cells.begin() + y * width);
  cells_ = std::move(cells);
  width_ = width;
  height_ = height;
}

int TLcfMapLayer::Cell(int x, int y) const {
  // A non-negative modulo: any distance wraps in one step, and an empty layer never loops.
  if ((x < 0 || x >= width_) && WrapX && width_ > 0) x = ((x % width_) + width_) % width_;
  if ((y < 0 || y >= height_) && WrapY && height_ > 0) y = ((y % height_) + height_) % height_;
  // This is reached after any wrapping, so only an axis that does not wrap can still be out of
  // range. For example, with width 20 and WrapX set, x = -1 becomes 19, while without WrapX it
  // gives -1.
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return -1;
  return cells_[static_cast<size_t>(x + y * width_)];
}

// ---------------------------------------------------------------------------

void TLcfBaseMapUnit::LoadFromBytes(const uint8_t* data, size_t size) {
  // Clearing first leaves every chunk the file lacks at its default.
  Clear();
  TMemoryStream s(data, size);
  // A wrong header string is a read error.
  if (ReadBerString(s) != kMapUnitHeader) throw EStreamRead();
  LoadFromStream(s);
}

void TLcfBaseMapUnit::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadGameFile(path);
  // The qualified call skips virtual dispatch, so a derived LoadFromBytes is not used on this
  // path.
  TLcfBaseMapUnit::LoadFromBytes(bytes.data(), bytes.size());
}

std::vector<uint8_t> TLcfBaseMapUnit::SaveToBytes() {
  TMemoryStream s;
  WriteBerString(s, kMapUnitHeader);
  SaveToStream(s);
  return s.TakeBytes();
}

void TLcfBaseMapUnit::SaveToFile(const std::string& path) { platform::WriteFileAtomically(path, SaveToBytes()); }

void TLcfBaseMapUnit::LoadMap(const std::string& gameFolder, int mapId) {
  LoadFromFile(GameFilePath(gameFolder, MapFileName(mapId)));
  // The map ID comes from the argument and is set after the load.
  SetID(mapId);
}

// ---------------------------------------------------------------------------

void TLcfMap::GetVarData(int id, TCatalogVarData& v, bool reading) {
  switch (id) {
    case 1: v.DefineInteger(LCF_FIELD(ChipSetID), 1, "chip_set_id"); break;
    case 2: v.DefineInteger(LCF_FIELD(width_), 20, "width"); break;
    case 3: v.DefineInteger(LCF_FIELD(height_), 15, "height"); break;
    case 11: v.DefineFixed(LCF_FIELD(wrap_), "wrap"); break;
    case 31: v.DefineByte(LCF_FIELD(PanoramaOn), 0, "panorama_on"); break;
    case 32: v.DefineString(LCF_FIELD(PanoramaName), TOmit::IfEmpty, "panorama_name"); break;
    case 33: v.DefineByte(LCF_FIELD(PanoramaLoopX), 0, "panorama_loop_x"); break;
    case 34: v.DefineByte(LCF_FIELD(PanoramaLoopY), 0, "panorama_loop_y"); break;
    case 35: v.DefineByte(LCF_FIELD(PanoramaAutoX), 0, "panorama_auto_x"); break;
    case 36: v.DefineInteger(LCF_FIELD(PanoramaSpeedX), 0, "panorama_speed_x"); break;
    case 37: v.DefineByte(LCF_FIELD(PanoramaAutoY), 0, "panorama_auto_y"); break;
    case 38: v.DefineInteger(LCF_FIELD(PanoramaSpeedY), 0, "panorama_speed_y"); break;
    case 71:
    case 72: {
      // Read whole and sized in Loaded(), once the final width and height are known.
      const bool lower = id == 71;
      if (reading) {
        if (lower) v.DefineBlock(LCF_FIELD_AS(lowerLayer_, &lowerBytes_), 0, "lower_layer", TBlockView::U16Grid);
        else v.DefineBlock(LCF_FIELD_AS(upperLayer_, &upperBytes_), 0, "upper_layer", TBlockView::U16Grid);
      } else {
        // Writing sends the live cells as one fixed block of two bytes per cell, so a 20x15 layer
        // writes 600 bytes.
        std::vector<uint16_t>& cells = (lower ? lowerLayer_ : upperLayer_).Cells();
        const auto size = static_cast<uint32_t>(cells.size() * 2);
        if (lower) v.DefineFixed(LCF_FIELD_AS(lowerLayer_, cells.data()), size, "lower_layer", TBlockView::U16Grid);
        else v.DefineFixed(LCF_FIELD_AS(upperLayer_, cells.data()), size, "upper_layer", TBlockView::U16Grid);
      }
      // The grid view is tied to chunk 2, the width, with 20 as its default.
      v.RowChunk = 2;
      v.RowDefault = 20;
      break;
    }
    case 81: v.DefineList(LCF_FIELD(events_), "events"); break;
    case 91: v.DefineInteger(LCF_FIELD(SaveCount), 0, "save_count"); break;
  }
}

void TLcfMap::Clear() {
  ChipSetID = 1;
  width_ = 20;
  height_ = 15;
  wrap_ = 0;
  PanoramaOn = PanoramaLoopX = PanoramaLoopY = PanoramaAutoX = PanoramaAutoY = 0;
  PanoramaName.clear();
  PanoramaSpeedX = PanoramaSpeedY = 0;
  lowerLayer_.Reset();
  upperLayer_.Reset();
  // Reset does not touch the wrap flags, so this resets them on both layers.
  SetWrap(0);
  lowerBytes_.clear();
  upperBytes_.clear();
  events_.Clear();
  SaveCount = 0;
}

void TLcfMap::Loaded() {
  // After the move the members are cleared, so the next load starts with empty buffers whatever
  // state the move left them in.
  std::vector<uint8_t> lower = std::move(lowerBytes_), upper = std::move(upperBytes_);
  lowerBytes_.clear();
  upperBytes_.clear();
  // The product is taken in 64 bits so that it cannot overflow. A 2048x2048 map is exactly
  // kMaxCells and passes, while 2049x2048 throws.
  if (width_ < 1 || height_ < 1 || static_cast<int64_t>(width_) * height_ > kMaxCells) throw EStreamRead();
  auto fillLayer = [&](TLcfMapLayer& layer, const std::vector<uint8_t>& bytes) {
    layer.Resize(width_, height_);
    // Resize keeps old cells in the common rectangle, so Fill wipes anything left from an earlier
    // map.
    layer.Fill();
    // A layer chunk of another length leaves the layer at its fill value.
    if (bytes.size() == layer.Cells().size() * 2) std::memcpy(layer.Cells().data(), bytes.data(), bytes.size());
  };
  fillLayer(lowerLayer_, lower);
  fillLayer(upperLayer_, upper);
  // The wrap mode read from chunk 11 reaches the layers only here.
  SetWrap(wrap_);
}

void TLcfMap::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  lowerLayer_.Resize(width, height);
  upperLayer_.Resize(width, height);
}

void TLcfMap::SetWrap(uint8_t mode) {
  wrap_ = mode;
  for (TLcfMapLayer* layer : {&lowerLayer_, &upperLayer_}) {
    // Any mode other than 1, 2 or 3 turns off wrapping on both axes.
    layer->WrapX = mode == 2 || mode == 3;
    layer->WrapY = mode == 1 || mode == 3;
  }
}

void TLcfMap::LoadFromFile(const std::string& path) {
  TLcfBaseMapUnit::LoadFromFile(path);
  // The database given by SetDataBase comes first, then the process-wide one. Having neither is an
  // error even when no graphics are set.
  TLcfDataBase* database = database_ ? database_ : DataGlobals().DataBase;
  if (!database) throw ELookupError(msg::InvalidChipSet);
  const TLcfChipSetItem& chipSet = database->ChipSet.Lookup(ChipSetID);
  // Without graphics the load ends after the chipset lookup.
  if (!graphics_) return;
  graphics_->PrepareTiles(chipSet);
  graphics_->BeginSpritePreload();
  // The catch makes EndSpritePreload run when PreloadSprite throws, as the interface requires.
  // Pages with an empty sprite name are skipped.
  try {
    for (int e = 0; e < events_.Count(); ++e) {
      const TLcfEventPage& pages = events_.Items(e)->Pages();
      for (int p = 0; p < pages.Count(); ++p)
        if (!pages.Items(p)->SpriteName.empty()) graphics_->PreloadSprite(pages.Items(p)->SpriteName);
    }
  } catch (...) {
    graphics_->EndSpritePreload();
    throw;
  }
  graphics_->EndSpritePreload();
}

std::vector<uint8_t> TLcfMap::SaveToBytes() {
  // Each call adds one, including the call made through SaveToFile.
  ++SaveCount;
  return TLcfBaseMapUnit::SaveToBytes();
}

// For example, 2500 gives 2, 3120 gives 5, 4060 gives 7, 5003 gives 21 and 10005 gives 5. Any ID
// of 10144 or above gives 143.
int TileTableIndex(int id) {
  if (id < 0) return -1;
  if (id < 3000) return id / 1000;
  if (id < 4000) return 3 + (id - 3000) / 50;
  if (id < 5000) return 6 + (id - 4000) / 50;
  if (id < 10000) return 18 + (id - 5000);
  return std::clamp(id - 10000, 0, 143);
}

}  // namespace data
