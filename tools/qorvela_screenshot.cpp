// Saves a PNG of the whole X screen once a program on it has finished drawing.
//
//   qorvela_screenshot OUT.png [TIMEOUT_SECONDS]
//
// Used by scripts/screenshot, which runs the real program and this tool on the
// same virtual X server. The screen counts as settled when something other
// than the empty root shows and three grabs in a row, a quarter second apart,
// differ in no more than a text caret's worth of pixels (the web pane draws a
// little after the window appears, and the editor's caret keeps blinking).
// Exit status 0 when the picture was taken on a settled screen, 1 when the
// time ran out (the last grab is saved all the same), 2 on misuse.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

namespace {

bool IsUniform(const QImage& img) {
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            if (img.pixel(x, y) != first) return false;
    return true;
}

// Whether two grabs differ at most by a blinking caret.
bool AlmostSame(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    constexpr int kCaretPixels = 64;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x] && ++differing > kCaretPixels) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qorvela_screenshot OUT.png [TIMEOUT_SECONDS]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const double timeout = argc == 3 ? std::atof(argv[2]) : 60.0;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "qorvela_screenshot: no screen\n");
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    QImage last;
    int sameInARow = 0;
    bool settled = false;
    while (clock.elapsed() < timeout * 1000) {
        QImage now = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (!now.isNull() && !IsUniform(now)) {
            sameInARow = AlmostSame(now, last) ? sameInARow + 1 : 0;
            if (sameInARow >= 2) {
                settled = true;
                last = now;
                break;
            }
        }
        last = now;
        QThread::msleep(250);
    }
    if (last.isNull() || !last.save(out, "PNG")) {
        std::fprintf(stderr, "qorvela_screenshot: cannot save %s\n", qPrintable(out));
        return 2;
    }
    std::printf("qorvela_screenshot: %s after %.1f s%s\n", qPrintable(out),
                clock.elapsed() / 1000.0, settled ? "" : " (screen never settled)");
    return settled ? 0 : 1;
}
