#pragma once
// Start-up of the platform layer, called once by the program's main and by the
// tests, after the QApplication exists: maps the Chinese font names the windows
// use ("宋体", "新宋体", "黑体", "楷体_GB2312", "仿宋_GB2312", "细明体",
// "新細明體", "MingLiU", "PMingLiU", "SimSun", "NSimSun", "SimHei", ...) and the
// Western ones ("Arial", "MS Sans Serif") to installed fonts that cover Chinese
// (WenQuanYi Micro Hei first), so every caption renders; sets the application's
// name "Qorvela".
namespace platform {

void InitApplication();

}  // namespace platform
