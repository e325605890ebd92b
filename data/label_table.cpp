// The numbered texts of the menus, the tally and the boss gauge (bitmap font: upper case, digits
// and the punctuation of codes 48..95) and the Japanese help lines drawn with the default font.
#include "data/label_table.h"

const char* const LabelTable[LABELS] = {
    // 0..9: configuration items
    "PLAYER STOCKS",
    "BULLET SLOW",
    "SCREEN MODE",
    "COLOUR MODE",
    "FRAME RATE",
    "FRAME CONTROL",
    "BGM VOLUME",
    "SE VOLUME",
    "KEY ASSIGN",
    "EXIT",
    // 10..19: configuration values
    "ON",
    "OFF",
    "FULL",
    "WINDOW",
    "32BIT",
    "16BIT",
    "60FPS",
    "30FPS",
    "VSYNC",
    "TIMER",
    // 20..24: key-assignment items
    "SHOT",
    "VESSIK BREAK",
    "PAUSE",
    "DEFAULT SETTING",
    "EXIT",
    // 25..28: pause items
    "RETURN TITLE",
    "CONTINUE GAME",
    "RETRY GAME",
    "CONFIG MENU",
    // 29..34: tally rows
    "GET SUSHI",
    "SHOOT DOWN",
    "LIFE LEFT",
    "TIME LEFT",
    "PHASE LEVEL",
    "TOTAL BONUS",
    // 35..39: areas
    "AREA1",
    "AREA2",
    "AREA3",
    "AREA4",
    "AREA5",
    // 40..56: boss names, entry 39 + the boss gauge label 1..17 (the kinds in the comments)
    "GARI TOWER",    // 1: 6
    "GARI CROWN",    // 2: 8
    "KANPYO WORM",   // 3: 12
    "KANPYO HEAD",   // 4: 13
    "WASABI FORT",   // 5: 19 with its parts
    "WASABI POD",    // 6: 23, 24
    "SHARI HIVE",    // 7: 31, 34
    "MAKISU GATE",   // 8: 36, 38
    "OTORO ENGINE",  // 9: 47..49
    "KOHADA",        // 10: 51, 54, 56
    "SABA CUTTER",   // 11: 16
    "ANAGO DRIFT",   // 12: 28
    "EBI LANCER",    // 13: 45
    "KOHADA WING",   // 14: 52
    "KOHADA ARMS",   // 15: 55
    "KOHADA TRUE",   // 16: 58
    "KOHADA SWARM",  // 17: 57
    // 57..63
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 64..73: configuration help
    "開始時プレイヤー数を変更します",
    "敵弾飽和時のスロー処理有無を変更します",
    "全画面/ウィンドウモードを切り替えます",
    "画面のカラービット数を変更します",
    "フレームレートを変更します",
    "フレームレート制御方法を切り替えます",
    "音楽再生の音量を変更します",
    "効果音再生の音量を変更します",
    "操作ボタンの割り当てを変更します",
    "このメニューを終了します",
    // 74..78: key-assignment help
    "ショットボタン(決定)",
    "VESSIKブレイクボタン(キャンセル)",
    "ポーズボタン",
    "初期設定に戻します",
    "操作ボタンの割り当てを終了します",
    // 79: drawn by no screen
    "コンフィグ設定を終了します",
    // 80..83: pause help
    "タイトル画面に戻ります",
    "ゲームに戻ります",
    "最初からやり直します",
    "コンフィグ設定をします",
    // 84..89: title help
    "さいしょからするよ",
    "つづきからするよ",
    "れんしゅーするよ",
    "げーむのきろくをみるよ",
    "せっていするよ",
    "ばいばーい",
    // 90..92: difficulty help
    "控え目マイルド難易度",
    "本格こってり難易度",
    "悶絶ハバネロ難易度",
    // 93
    "えらんで！えらんで！",
    // 94, 95
    "",
    "",
    // 96..98
    "YES",
    "",
    "NO",
    // 99..123
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    // 124..127 hold no text
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
