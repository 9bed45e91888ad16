// Draws the wizard's images (window icon, header logo, page banner) into a folder. The drawing depends
// only on this code and the fonts of the build machine, so every build produces the same pictures.
//   wizard-artwork OUTPUT-FOLDER
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

const QColor Navy(0x14, 0x32, 0x4f);
const QColor Teal(0x1d, 0x6f, 0x8c);
const QColor Mist(0xcf, 0xe3, 0xec);
const QColor Amber(0xf0, 0xa2, 0x3b);

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The product mark: a circular arrow around a data point on a rounded tile. On a dark ground the
// tile gets a light rim so that it stands out.
void drawMark(QPainter &painter, const QRectF &box, bool rim = false)
{
    const qreal s = box.width();
    QLinearGradient tile(box.topLeft(), box.bottomLeft());
    tile.setColorAt(0, Teal);
    tile.setColorAt(1, Navy);
    painter.setPen(rim ? QPen(QColor(255, 255, 255, 110), 1.5) : QPen(Qt::NoPen));
    painter.setBrush(tile);
    painter.drawRoundedRect(box, s * 0.2, s * 0.2);

    const QPointF centre = box.center();
    const qreal radius = s * 0.28;
    const qreal thickness = s * 0.1;
    const qreal startDeg = 70;
    const qreal spanDeg = 280;
    QPen ring(Qt::white, thickness, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.drawArc(circle, qRound(startDeg * 16), qRound(spanDeg * 16));

    // Arrow head at the end of the arc, pointing along the direction of travel (counter-clockwise).
    const qreal end = (startDeg + spanDeg) * M_PI / 180.0;
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end));  // tangent, counter-clockwise on screen
    const QPointF across(std::cos(end), -std::sin(end));  // outward normal
    const qreal head = thickness * 1.6;
    QPainterPath arrow;
    arrow.moveTo(tip + along * head);
    arrow.lineTo(tip + across * head);
    arrow.lineTo(tip - across * head);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);

    painter.setBrush(Amber);
    painter.drawEllipse(centre, s * 0.1, s * 0.1);
}

QFont fontOfWidth(const QString &text, int maxWidth, int maxPixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    for (int pixels = maxPixels; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= maxWidth)
            break;
    }
    return font;
}

QImage icon()
{
    QImage image = blank(48, 48);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMark(painter, QRectF(1, 1, 46, 46));
    return image;
}

QImage logo()
{
    QImage image = blank(150, 70);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawMark(painter, QRectF(2, 13, 44, 44));

    const QString maker = QStringLiteral("Ombrevaltine");
    const QString product = QStringLiteral("Marlowen");
    painter.setFont(fontOfWidth(maker, 96, 16, true));
    painter.setPen(Navy);
    painter.drawText(QRect(52, 13, 96, 21), Qt::AlignLeft | Qt::AlignBottom, maker);
    painter.fillRect(QRectF(53, 37, 28, 2), Amber);
    painter.setFont(fontOfWidth(product, 96, 13, false));
    painter.setPen(Teal);
    painter.drawText(QRect(52, 41, 96, 16), Qt::AlignLeft | Qt::AlignTop, product);
    return image;
}

QImage banner()
{
    QImage image = blank(401, 75);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient band(0, 0, 401, 0);
    band.setColorAt(0, Navy);
    band.setColorAt(1, Teal);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(0, 0, 401, 75), 8, 8);

    // Light diagonal bands towards the right end.
    painter.setBrush(QColor(255, 255, 255, 22));
    for (int i = 0; i < 3; ++i) {
        const qreal x = 250 + i * 46;
        QPainterPath stripe;
        stripe.moveTo(x, 75);
        stripe.lineTo(x + 30, 75);
        stripe.lineTo(x + 75, 0);
        stripe.lineTo(x + 45, 0);
        stripe.closeSubpath();
        painter.drawPath(stripe);
    }

    drawMark(painter, QRectF(14, 11, 53, 53), true);

    QFont maker(QStringLiteral("DejaVu Sans"));
    maker.setPixelSize(11);
    maker.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    painter.setFont(maker);
    painter.setPen(Mist);
    painter.drawText(QRectF(82, 12, 300, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OMBREVALTINE"));

    QFont product(QStringLiteral("DejaVu Sans"));
    product.setPixelSize(30);
    product.setBold(true);
    painter.setFont(product);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(80, 26, 300, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Marlowen"));
    painter.fillRect(QRectF(82, 62, 40, 3), Amber);
    return image;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wizard-artwork OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "wizard-artwork: cannot create %s\n", argv[1]);
        return 1;
    }
    const struct {
        const char *name;
        QImage image;
    } images[] = {{"icon.png", icon()}, {"logo.png", logo()}, {"MWwatermark.png", banner()}};
    for (const auto &[name, image] : images) {
        const QString path = folder.filePath(QLatin1String(name));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "wizard-artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
