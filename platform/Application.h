#pragma once
// Start-up of the platform layer, called once by the program's main and by the
// tests, after the QApplication exists: maps the Chinese font names the windows
// use to free faces of the same kind (Song "宋体", "新宋体", "SimSun" -> AR PL
// UMing CN; Ming "MingLiU", "PMingLiU", "細明體", "新細明體" -> AR PL UMing TW;
// Kai "楷体", "標楷體" -> AR PL UKai CN / TW; Hei "黑体", "微軟正黑體" ->
// WenQuanYi Micro Hei), each with a chain of other Chinese faces behind it, and
// the Western ones ("Arial", "MS Sans Serif") to Latin faces followed by the
// Chinese ones; sets the application's name "Qorvela".
namespace platform {

void InitApplication();

}  // namespace platform
