// Every message the data files show to the user, in one place. The texts are
// UTF-8 and reach the error box verbatim.
#pragma once

namespace data::msg {

// This is the read-failure text. Changing it changes what the user sees for any damaged file.
inline constexpr const char* StreamRead = "ストリームからの読み込みエラー";

// A TCatalogOf keeps only the pointer it is given and raises it from Lookup and ByIndex, so each
// list's message must be a string that lives for the whole program.
inline constexpr const char* InvalidPlayer = "無効な主人公が指定されました。";
inline constexpr const char* InvalidSkill = "無効な特殊技能が指定されました。";
inline constexpr const char* InvalidItem = "無効なアイテムが指定されました。";
inline constexpr const char* InvalidMonster = "無効な敵キャラが指定されました。";
inline constexpr const char* InvalidMonGroup = "無効な敵グループが指定されました。";
inline constexpr const char* InvalidGround = "無効な地形が指定されました。";
inline constexpr const char* InvalidAttrib = "無効な属性が指定されました。";
inline constexpr const char* InvalidStatus = "無効な状態が指定されました。";
inline constexpr const char* InvalidAnimation = "無効な戦闘アニメが指定されました。";
// TLcfChipSet passes this text. An unknown chipset ID in Lookup, or an index past the end in
// ByIndex, raises it.
inline constexpr const char* InvalidChipSet = "無効なチップセットが指定されました。";
inline constexpr const char* InvalidSwitch = "無効なスイッチが指定されました。";
inline constexpr const char* InvalidVariable = "無効な変数が指定されました。";
inline constexpr const char* InvalidCommonEvent = "無効なコモンイベントが指定されました。";
inline constexpr const char* InvalidEventPage = "無効なイベントページが指定されました。";
inline constexpr const char* InvalidEvent = "無効なイベントが指定されました。";
inline constexpr const char* InvalidMap = "無効なマップが指定されました。";
inline constexpr const char* NoStartPosition = "パーティーの初期位置が設定されていません。";

}  // namespace data::msg
