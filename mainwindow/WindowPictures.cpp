/*
 * Draws each picture of the secondary windows on its first request into a transparent image, turns
 * it into a pixmap-backed Picture and keeps it in a function-local static, so later calls return
 * that stored picture without drawing again. DialogBackground and AboutBackground share Surface,
 * which lays a body gradient, a title-band gradient with a darker rule on its last row, and an
 * outline polygon pulled one pixel in from its far edges. The logo and the close-hover picture are
 * loaded from resources instead of drawn. The file-scope colours keep title bands and outlines
 * alike across windows.
 */
#include "mainwindow/WindowPictures.h"

#include <vector>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

namespace WindowPictures {

namespace {

const QColor kTitleTop(78, 110, 196);
const QColor kTitleBottom(38, 64, 150);
const QColor kOutline(36, 52, 120);

// Starts fully transparent, so whatever a picture leaves unpainted (most of the watermark and
// banner) stays see-through.
QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The gradient varies along y only, from colour a at `top` to b at `bottom`, so one gradient fills
// a rectangle of any width.
QLinearGradient Vertical(int top, int bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

platform::Picture Keep(const QImage& img) { return platform::Picture(QPixmap::fromImage(img)); }

// A window surface: a title band of `band` pixels over a pale body, and the
// window's outline just inside its edge.
QImage Surface(int w, int h, int band, const QColor& bodyTop, const QColor& bodyBottom,
               const std::vector<QPoint>& outline) {
    QImage img = Blank(w, h);
    QPainter p(&img);
    p.fillRect(0, 0, w, h, Vertical(0, h, bodyTop, bodyBottom));
    p.fillRect(0, 0, w, band, Vertical(0, band, kTitleTop, kTitleBottom));
    // The rule sits on the band's last row: with band 27 it is row 26, just above the body.
    p.fillRect(0, band - 1, w, 1, QColor(24, 40, 110));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    QPolygon poly;
    // The extremes are found first because the clamp needs them: for kDialogOutline they are 356
    // and 166, so every point on x 356 moves to 355 and every point on y 166 to 165, while the
    // other points stay put.
    int maxX = 0, maxY = 0;
    for (const QPoint& pt : outline) {
        maxX = std::max(maxX, pt.x());
        maxY = std::max(maxY, pt.y());
    }
    for (QPoint pt : outline) {
        // The last row and column of the outline are cut off: draw inside.
        pt.setX(std::min(pt.x(), maxX - 1));
        pt.setY(std::min(pt.y(), maxY - 1));
        poly << pt;
    }
    p.drawPolygon(poly);
    return img;
}

// Spans x 0 to 356 and y 0 to 166, so in the 360 x 360 dialog image the outline bounds only the
// upper 167 rows.
const std::vector<QPoint> kDialogOutline{{0, 9},     {1, 7},     {3, 5},     {6, 2},     {278, 2},
                                         {280, 0},   {351, 0},   {353, 1},   {354, 2},   {355, 4},
                                         {356, 5},   {356, 160}, {355, 161}, {354, 162}, {351, 166},
                                         {12, 166},  {6, 160},   {6, 156},   {0, 150},   {0, 7}};
// Spans x 0 to 408 and y 0 to 280 inside the 409 x 284 about image; the list ends on its starting
// point.
const std::vector<QPoint> kAboutOutline{{0, 264},   {0, 8},     {1, 7},     {3, 5},     {5, 3},     {7, 2},
                                        {326, 1},   {329, 0},   {402, 0},   {404, 1},   {406, 2},   {408, 6},
                                        {408, 273}, {407, 275}, {404, 279}, {402, 280}, {12, 280},  {6, 274},
                                        {6, 270},   {0, 264},   {0, 264}};

}  // namespace

platform::Picture DialogBackground() {
    static const platform::Picture picture =
        Keep(Surface(360, 360, 27, QColor(214, 222, 246), QColor(188, 199, 235), kDialogOutline));
    return picture;
}

platform::Picture Panel() {
    static const platform::Picture picture = [] {
        QImage img = Blank(335, 129);
        QPainter p(&img);
        p.fillRect(0, 0, 335, 129, Vertical(0, 129, QColor(246, 249, 255), QColor(226, 233, 250)));
        p.setPen(QColor(150, 166, 214));
        // A 1-pixel pen on a 334 x 128 rectangle covers 335 x 129 pixels, exactly the image's
        // edge; the white line on row 1 lies just under the top border.
        p.drawRect(0, 0, 334, 128);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(1, 1, 333, 1);
        return Keep(img);
    }();
    return picture;
}

platform::Picture ButtonFace() {
    static const platform::Picture picture = [] {
        QImage img = Blank(70, 20);
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, 20);
        g.setColorAt(0, QColor(250, 252, 253));
        // The middle stop falls on row 10 of 20; the border rectangle of 69 x 19 again lands on
        // the image's outermost pixels.
        g.setColorAt(0.5, QColor(232, 238, 240));
        g.setColorAt(1, QColor(208, 218, 226));
        p.fillRect(0, 0, 70, 20, g);
        p.setPen(QColor(122, 138, 198));
        p.drawRect(0, 0, 69, 19);
        return Keep(img);
    }();
    return picture;
}

platform::Picture MenuBackground() {
    static const platform::Picture picture = [] {
        QImage img = Blank(104, 191);
        QPainter p(&img);
        p.fillRect(0, 0, 104, 191, QColor(246, 248, 255));
        // The band under the items' leading blanks.
        p.fillRect(0, 0, 10, 191, Vertical(0, 191, QColor(150, 176, 236), QColor(78, 110, 196)));
        return Keep(img);
    }();
    return picture;
}

platform::Picture AboutBackground() {
    static const platform::Picture picture = [] {
        QImage img = Surface(409, 284, 27, QColor(236, 243, 255), QColor(210, 224, 250), kAboutOutline);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The close glyph at rest, under the transparent glyph label.
        const QRectF box(371.5, 5.5, 16, 17);
        p.setPen(QPen(QColor(30, 50, 130), 1.0));
        p.setBrush(Vertical(5, 22, QColor(110, 140, 215), QColor(60, 90, 175)));
        p.drawRoundedRect(box, 3, 3);
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = box.center();
        // The centre is (379.5, 14); arms of 4 each way draw the cross from 375.5 to 383.5 on both
        // axes.
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
        return Keep(img);
    }();
    return picture;
}

platform::Picture AboutWatermark() {
    static const platform::Picture picture = [] {
        QImage img = Blank(389, 243);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Two faint arrows, one text turning into the other and back.
        p.setPen(QPen(QColor(78, 110, 196, 40), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(250, 40), QPointF(360, 40));
        p.drawLine(QPointF(330, 14), QPointF(360, 40));
        // The second arrow runs left along y 80, its head stroke rising from (280, 106).
        p.setPen(QPen(QColor(220, 150, 40, 40), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(360, 80), QPointF(250, 80));
        p.drawLine(QPointF(280, 106), QPointF(250, 80));
        return Keep(img);
    }();
    return picture;
}

platform::Picture AboutBanner() {
    static const platform::Picture picture = [] {
        QImage img = Blank(240, 39);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(24);
        f.setBold(true);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 200));
        // Translucent white text offset by (2, 2) from the blue text drawn next, so it shows as a
        // light shadow down and to the right.
        p.drawText(QRectF(3, 2, 240, 39), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Qorvela 3.0"));
        p.setPen(QColor(38, 64, 150));
        p.drawText(QRectF(1, 0, 240, 39), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Qorvela 3.0"));
        return Keep(img);
    }();
    return picture;
}

platform::Picture AboutLogo() {
    // Read from the Qt resource path once and then kept, like the drawn pictures.
    static const platform::Picture picture = platform::Picture::Load(QStringLiteral(":/pictures/icon64.png"));
    return picture;
}

platform::Picture CloseHover() {
    static const platform::Picture picture = platform::Picture::Load(QStringLiteral(":/pictures/close_hover.png"));
    return picture;
}

}  // namespace WindowPictures
