// Draws the windows' pictures into resources/pictures/ (run by hand; the
// PNGs are committed and compiled into the program through a .qrc).
//
//   g++ -std=c++20 -fPIC tools/make_pictures.cpp -o /tmp/make_pictures
//       $(pkg-config --cflags --libs Qt6Gui)   (one line)
//   QT_QPA_PLATFORM=offscreen /tmp/make_pictures resources/pictures
//
// One light-blue look, built around the window's backdrop colour (177,188,227):
// a dark blue title band for the white title, pale blue surfaces, navy marks.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRadialGradient>
#include <cstdio>

namespace {

QString outDir;

const QColor kNavy(0, 0, 128);
const QColor kOutline(36, 52, 120);
const QColor kTitleTop(78, 110, 196);
const QColor kTitleBottom(38, 64, 150);

QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void Save(const QImage& img, const char* name) {
    const QString path = outDir + "/" + name;
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s %dx%d\n", name, img.width(), img.height());
}

QLinearGradient Vertical(int top, int bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// ---- glyph marks, shared by the background and the hover pictures ----------

void DrawMinimiseMark(QPainter& p, const QRectF& r, const QColor& c) {
    const double y = r.bottom() - r.height() * 0.34;
    p.fillRect(QRectF(r.left() + r.width() * 0.26, y, r.width() * 0.48, 2.0), c);
}

void DrawCloseMark(QPainter& p, const QRectF& r, const QColor& c) {
    QPen pen(c, 2.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const double cx = r.center().x(), cy = r.center().y(), d = r.width() * 0.22;
    p.drawLine(QPointF(cx - d, cy - d), QPointF(cx + d, cy + d));
    p.drawLine(QPointF(cx - d, cy + d), QPointF(cx + d, cy - d));
}

// Glyph boxes as the window lays out the hover pictures (twips / 15).
const QRectF kMinimiseBox(721, 4, 19, 21);
const QRectF kCloseBox(751, 4, 19, 20);

void DrawGlyphBox(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom,
                  const QColor& edge) {
    QRectF box = r.adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(Vertical(int(box.top()), int(box.bottom()), top, bottom));
    p.drawRoundedRect(box, 3, 3);
}

// ---- the window background ---------------------------------------------------

QPolygon MainOutline() {
    static const int pts[][2] = {{0, 12},    {0, 9},     {2, 5},     {4, 4},     {6, 3},
                                 {704, 3},   {706, 2},   {710, 0},   {781, 0},   {785, 4},
                                 {786, 6},   {786, 562}, {784, 565}, {781, 569}, {12, 569},
                                 {6, 563},   {6, 560},   {0, 554},   {0, 9}};
    QPolygon poly;
    for (auto& pt : pts) poly << QPoint(pt[0], pt[1]);
    return poly;
}

void MakeBackground() {
    const int w = 789, h = 572;  // 11835 x 8580 twips
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Body: pale blue, a little lighter at the top.
    p.fillRect(0, 0, w, h, Vertical(0, h, QColor(214, 222, 246), QColor(188, 199, 235)));

    // Title band and the raised tab of the glyphs.
    p.fillRect(0, 0, w, 27, Vertical(0, 27, kTitleTop, kTitleBottom));
    p.fillRect(0, 0, w, 1, QColor(120, 150, 220));
    p.fillRect(0, 26, w, 1, QColor(24, 40, 110));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QColor(150, 176, 236, 160));
    p.drawLine(QPointF(708.5, 1.5), QPointF(782.5, 1.5));

    // Glyphs at rest: white marks in faint boxes.
    DrawGlyphBox(p, kMinimiseBox, QColor(110, 140, 215), QColor(60, 90, 175), QColor(30, 50, 130));
    DrawGlyphBox(p, kCloseBox, QColor(110, 140, 215), QColor(60, 90, 175), QColor(30, 50, 130));
    DrawMinimiseMark(p, kMinimiseBox, Qt::white);
    DrawCloseMark(p, kCloseBox, Qt::white);

    // The outline, so the cut corners read as a frame.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1));
    QPolygon outline = MainOutline();
    // Draw the edge just inside the shape (the last pixel row/column is cut).
    for (QPoint& pt : outline) {
        if (pt.x() >= 786) pt.setX(785);
        if (pt.y() >= 569) pt.setY(568);
    }
    p.drawPolygon(outline);
    p.end();
    Save(img, "background.png");
}

// The batch window's background: the same look at its own size, with its
// glyphs where its hover pictures lie.
void MakeBatchBackground() {
    const int w = 577, h = 444;  // 8655 x 6660 twips
    const QRectF minimiseBox(512, 3, 19, 21);
    const QRectF closeBox(541, 3, 19, 20);
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, Vertical(0, h, QColor(225, 236, 255), QColor(196, 208, 240)));
    p.fillRect(0, 0, w, 27, Vertical(0, 27, kTitleTop, kTitleBottom));
    p.fillRect(0, 0, w, 1, QColor(120, 150, 220));
    p.fillRect(0, 26, w, 1, QColor(24, 40, 110));
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawGlyphBox(p, minimiseBox, QColor(110, 140, 215), QColor(60, 90, 175), QColor(30, 50, 130));
    DrawGlyphBox(p, closeBox, QColor(110, 140, 215), QColor(60, 90, 175), QColor(30, 50, 130));
    DrawMinimiseMark(p, minimiseBox, Qt::white);
    DrawCloseMark(p, closeBox, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1));
    static const int pts[][2] = {{0, 8},     {1, 6},     {3, 4},     {7, 2},     {496, 2},   {500, 0},
                                 {569, 0},   {573, 2},   {574, 5},   {574, 436}, {573, 437}, {571, 439},
                                 {569, 440}, {12, 440},  {6, 434},   {6, 432},   {0, 426},   {0, 8}};
    QPolygon outline;
    for (auto& pt : pts) outline << QPoint(pt[0], pt[1]);
    p.drawPolygon(outline);
    p.end();
    Save(img, "batch_background.png");
}

// ---- faces of the picture buttons ----------------------------------------------

void MakeFace(const char* name, const QColor& top, const QColor& mid, const QColor& bottom,
              const QColor& edge) {
    // The size of the widest buttons (1440 x 362 twips); the others show it
    // shrunk, so the edges are single pixels that survive the scaling.
    const int w = 96, h = 24;
    QImage img = Blank(w, h);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(0.45, mid);
    g.setColorAt(1, bottom);
    p.fillRect(0, 0, w, h, g);
    p.fillRect(1, 1, w - 2, 1, QColor(255, 255, 255, 200));  // light under the top edge
    p.setPen(edge);
    p.drawRect(0, 0, w - 1, h - 1);
    // Soften the corners.
    const QColor corner((edge.red() + bottom.red()) / 2, (edge.green() + bottom.green()) / 2,
                        (edge.blue() + bottom.blue()) / 2);
    for (QPoint c : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        img.setPixelColor(c, corner);
    p.end();
    Save(img, name);
}

// ---- strips, progress bar and track ------------------------------------------------

void MakeStrip() {
    const int w = 16, h = 23;
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.fillRect(0, 0, w, h, Vertical(0, h, QColor(232, 238, 252), QColor(194, 205, 240)));
    p.fillRect(0, 0, w, 1, QColor(250, 252, 255));
    p.fillRect(0, h - 1, w, 1, QColor(140, 156, 210));
    p.end();
    Save(img, "strip.png");
}

void MakeProgress() {
    {  // the track: a sunken groove, 2700 x 210 twips
        const int w = 180, h = 14;
        QImage img = Blank(w, h);
        QPainter p(&img);
        p.fillRect(0, 0, w, h, Vertical(0, h, QColor(214, 222, 244), QColor(246, 249, 255)));
        p.setPen(QColor(120, 136, 196));
        p.drawRect(0, 0, w - 1, h - 1);
        p.end();
        Save(img, "progress_track.png");
    }
    {  // the bar: drawn from its left edge, clipped by the bar's width
        const int w = 181, h = 14;
        QImage img = Blank(w, h);
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(150, 185, 245));
        g.setColorAt(0.5, QColor(72, 112, 212));
        g.setColorAt(1, QColor(44, 76, 170));
        p.fillRect(0, 0, w, h, g);
        p.fillRect(0, 1, w, 1, QColor(200, 220, 255));
        p.setPen(QColor(30, 50, 130));
        p.drawRect(0, 0, w - 1, h - 1);
        p.end();
        Save(img, "progress_bar.png");
    }
}

// ---- hover pictures of the glyphs ------------------------------------------------

void MakeGlyphHovers() {
    {
        QImage img = Blank(19, 21);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Under the glyph the title band shows through the transparent label:
        // give the picture the band's colours so its corners blend in.
        p.fillRect(0, 0, 19, 21, Vertical(-4, 23, kTitleTop, kTitleBottom));
        DrawGlyphBox(p, QRectF(0, 0, 19, 21), QColor(190, 210, 255), QColor(120, 160, 240),
                     QColor(230, 240, 255));
        DrawMinimiseMark(p, QRectF(0, 0, 19, 21), kNavy);
        p.end();
        Save(img, "minimise_hover.png");
    }
    {
        QImage img = Blank(19, 20);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(0, 0, 19, 20, Vertical(-4, 23, kTitleTop, kTitleBottom));
        DrawGlyphBox(p, QRectF(0, 0, 19, 20), QColor(240, 130, 110), QColor(196, 50, 40),
                     QColor(255, 220, 210));
        DrawCloseMark(p, QRectF(0, 0, 19, 20), Qt::white);
        p.end();
        Save(img, "close_hover.png");
    }
}

// ---- the program's icon ------------------------------------------------------------

QImage Icon(int size) {
    QImage img = Blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const double m = size / 16.0;
    QRectF r(0.5 * m, 0.5 * m, size - m, size - m);
    p.setPen(QPen(QColor(24, 40, 110), std::max(1.0, m * 0.8)));
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(150, 185, 250));
    g.setColorAt(1, QColor(40, 72, 168));
    p.setBrush(g);
    p.drawRoundedRect(r, 3 * m, 3 * m);

    // Two interlocking arrows: one text turning into the other and back.
    QPen arrow(QColor(255, 255, 255), 1.4 * m, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arrow);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(3.5 * m, 5.5 * m), QPointF(11.5 * m, 5.5 * m));
    p.drawLine(QPointF(9.5 * m, 3.5 * m), QPointF(11.5 * m, 5.5 * m));
    p.setPen(QPen(QColor(255, 214, 120), 1.4 * m, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(12.5 * m, 10.5 * m), QPointF(4.5 * m, 10.5 * m));
    p.drawLine(QPointF(6.5 * m, 12.5 * m), QPointF(4.5 * m, 10.5 * m));
    p.end();
    return img;
}

void MakeIcons() {
    Save(Icon(16), "icon16.png");
    Save(Icon(32), "icon32.png");
    Save(Icon(48), "icon48.png");
    Save(Icon(64), "icon64.png");
    // The title bar's icon, 240 x 255 twips.
    QImage title = Blank(16, 17);
    QPainter p(&title);
    p.drawImage(0, 1, Icon(16));
    p.end();
    Save(title, "title_icon.png");
}

// ---- pictures of the small buttons (16 x 14, drawn on the button's colour) ----

// The small buttons show their picture over the whole button, so each picture
// is the button's own size (315 or 345 x 265 twips) with its bevel drawn in,
// on the buttons' colour (163, 177, 220), the 16 x 14 mark in the middle.
const QColor kSmallFace(163, 177, 220);
void SmallCanvas(QPainter& p, QImage& img) {
    img = Blank(16, 14);
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
}

void SaveSmall(const QImage& mark, const char* name, int width) {
    const int w = width, h = 18;
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.fillRect(0, 0, w, h, Vertical(0, h, kSmallFace.lighter(112), kSmallFace.darker(104)));
    p.setPen(QColor(236, 241, 255));
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(QColor(88, 102, 160));
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawImage((w - mark.width()) / 2, (h - mark.height()) / 2, mark);
    p.end();
    Save(img, name);
}

void Page(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kNavy, 1.0));
    p.setBrush(QColor(252, 253, 255));
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
}

void MakeSmallButtons() {
    QImage img;
    QPainter p;

    // Open a document: an open folder.
    SmallCanvas(p, img);
    p.setPen(QPen(QColor(90, 60, 0), 1.0));
    p.setBrush(QColor(250, 214, 110));
    p.drawRect(QRectF(1.5, 3.5, 11, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 1));
    p.setBrush(QColor(255, 236, 160));
    QPolygonF flap;
    flap << QPointF(3.5, 6.5) << QPointF(15.0, 6.5) << QPointF(12.5, 12.5) << QPointF(1.5, 12.5);
    p.drawPolygon(flap);
    p.end();
    SaveSmall(img, "small_open.png", 23);

    // Widen the editor: a bar at the left and an arrow pushing right.
    SmallCanvas(p, img);
    p.setPen(QPen(kNavy, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(2.5, 2.5), QPointF(2.5, 11.5));
    p.drawLine(QPointF(5, 7), QPointF(13.5, 7));
    p.drawLine(QPointF(10.5, 4), QPointF(13.5, 7));
    p.drawLine(QPointF(10.5, 10), QPointF(13.5, 7));
    p.end();
    SaveSmall(img, "small_editor_size.png", 21);

    // Widen the preview: the mirror image.
    SaveSmall(img.mirrored(true, false), "small_preview_size.png", 21);

    // Page source: angle brackets.
    SmallCanvas(p, img);
    p.setPen(QPen(kNavy, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(5, 3), QPointF(1.5, 7));
    p.drawLine(QPointF(1.5, 7), QPointF(5, 11));
    p.drawLine(QPointF(11, 3), QPointF(14.5, 7));
    p.drawLine(QPointF(14.5, 7), QPointF(11, 11));
    p.setPen(QPen(QColor(192, 64, 0), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 2.5), QPointF(6.5, 11.5));
    p.end();
    SaveSmall(img, "small_page_source.png", 23);

    // Plain text of the page: a page with a bold T.
    SmallCanvas(p, img);
    Page(p, QRectF(2.5, 0.5, 11, 13));
    p.setPen(QPen(QColor(192, 64, 0), 1.6));
    p.drawLine(QPointF(5, 4), QPointF(11, 4));
    p.drawLine(QPointF(8, 4), QPointF(8, 11));
    p.end();
    SaveSmall(img, "small_page_text.png", 23);

    // Web preview: a globe.
    SmallCanvas(p, img);
    {
        QRadialGradient g(QPointF(6, 4.5), 8);
        g.setColorAt(0, QColor(190, 220, 255));
        g.setColorAt(1, QColor(50, 100, 200));
        p.setBrush(g);
        p.setPen(QPen(kNavy, 1.0));
        p.drawEllipse(QRectF(2, 0.5, 12, 12.5));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(235, 245, 255), 0.9));
        p.drawEllipse(QRectF(5.2, 0.9, 5.6, 11.7));
        p.drawLine(QPointF(2.4, 6.75), QPointF(13.6, 6.75));
        p.drawLine(QPointF(3.5, 3.6), QPointF(12.5, 3.6));
        p.drawLine(QPointF(3.5, 9.9), QPointF(12.5, 9.9));
    }
    p.end();
    SaveSmall(img, "small_web_preview.png", 21);

    // Text preview: a page with lines.
    SmallCanvas(p, img);
    Page(p, QRectF(2.5, 0.5, 11, 13));
    p.setPen(QPen(QColor(70, 90, 160), 1.0));
    for (double y : {4.0, 6.5, 9.0, 11.5}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
    p.end();
    SaveSmall(img, "small_text_preview.png", 21);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);

    MakeBackground();
    MakeBatchBackground();
    MakeFace("face_normal.png", QColor(252, 254, 255), QColor(234, 241, 253), QColor(204, 216, 244),
             QColor(122, 138, 198));
    MakeFace("face_hover.png", QColor(240, 248, 255), QColor(190, 214, 252), QColor(138, 172, 236),
             QColor(40, 70, 160));
    MakeStrip();
    MakeProgress();
    MakeGlyphHovers();
    MakeIcons();
    MakeSmallButtons();
    return 0;
}
