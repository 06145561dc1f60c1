// The tool path's SVG drawing read back as a viewer reads it: every text
// (title, axis names, tick labels), measured in its font and placed through
// the transforms of its groups, lies inside the page and on no other text.
#include "toolpathsvg.h"

#include <QFontMetricsF>
#include <QTransform>
#include <QXmlStreamReader>
#include <QtTest>

#include <array>

Q_DECLARE_METATYPE(QVector<DryRunPoint>)

namespace {

// A straight path from `from` to `to` through every axis.
QVector<DryRunPoint> pathBetween(const std::array<float, 3> &from, const std::array<float, 3> &to)
{
    QVector<DryRunPoint> path;
    for (int i = 0; i <= 10; ++i) {
        const float t = i / 10.0f;
        DryRunPoint point{t, {}};
        for (std::size_t axis = 0; axis < 3; ++axis)
            point.position[axis] = from[axis] + (to[axis] - from[axis]) * t;
        path.append(point);
    }
    return path;
}

// An SVG transform attribute: a list of matrix(), translate(), scale() and
// rotate() (about the origin), applied right to left.
QTransform transformOf(const QStringRef &text)
{
    QTransform result;
    static const QRegularExpression item(QStringLiteral("(\\w+)\\s*\\(([^)]*)\\)"));
    auto matches = item.globalMatch(text.toString());
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QVector<double> v;
        for (const QString &number : match.captured(2).split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                             Qt::SkipEmptyParts))
            v.append(number.toDouble());
        const QString kind = match.captured(1);
        QTransform step;
        if (kind == QLatin1String("matrix") && v.size() == 6)
            step = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        else if (kind == QLatin1String("translate") && !v.isEmpty())
            step = QTransform::fromTranslate(v[0], v.value(1));
        else if (kind == QLatin1String("scale") && !v.isEmpty())
            step = QTransform::fromScale(v[0], v.size() > 1 ? v[1] : v[0]);
        else if (kind == QLatin1String("rotate") && v.size() == 1)
            step.rotate(v[0]);
        else
            qWarning("unread transform %s", qPrintable(match.captured(0)));
        result = step * result;
    }
    return result;
}

struct Text {
    QString text;
    QRectF box;
};

// The texts of an SVG document with the boxes they cover on its page; the
// font attributes are inherited from the enclosing groups.
QVector<Text> textsOf(const QByteArray &svg, QRectF *page)
{
    QVector<Text> texts;
    struct Context {
        QTransform transform;
        QString family;
        double size = 0;
    };
    QVector<Context> stack{Context()};
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            stack.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        Context context = stack.last();
        if (attributes.hasAttribute(QLatin1String("transform")))
            context.transform = transformOf(attributes.value(QLatin1String("transform"))) * context.transform;
        if (attributes.hasAttribute(QLatin1String("font-family")))
            context.family = attributes.value(QLatin1String("font-family")).toString();
        if (attributes.hasAttribute(QLatin1String("font-size")))
            context.size = attributes.value(QLatin1String("font-size")).toString().remove(QLatin1String("px")).toDouble();
        if (xml.name() == QLatin1String("svg")) {
            const QStringList box = attributes.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '));
            if (box.size() == 4)
                *page = QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
        }
        if (xml.name() == QLatin1String("text")) {
            QFont font(context.family);
            font.setPixelSize(qRound(context.size));
            const QFontMetricsF metrics(font);
            const double x = attributes.value(QLatin1String("x")).toDouble();
            const double y = attributes.value(QLatin1String("y")).toDouble();
            const QString text = xml.readElementText();
            const QRectF box(x, y - metrics.ascent(), metrics.horizontalAdvance(text),
                             metrics.ascent() + metrics.descent());
            // readElementText() consumed the end of the element, so the
            // text's context is never pushed.
            texts.append({text, context.transform.mapRect(box)});
        } else {
            stack.append(context);
        }
    }
    if (xml.hasError())
        qWarning("%s", qPrintable(xml.errorString()));
    return texts;
}

QString describe(const Text &text)
{
    return QStringLiteral("\"%1\" at %2,%3 %4x%5")
        .arg(text.text)
        .arg(text.box.x())
        .arg(text.box.y())
        .arg(text.box.width())
        .arg(text.box.height());
}

} // namespace

class TestToolPathSvg : public QObject {
    Q_OBJECT
private slots:
    void textsInsideThePage_data();
    void textsInsideThePage();
};

void TestToolPathSvg::textsInsideThePage_data()
{
    QTest::addColumn<QVector<DryRunPoint>>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("two decimals") << pathBetween({30.54f, 30.5f, 0.25f}, {30.58f, 30.62f, 0.31f})
                                  << QStringLiteral("Tool path of part.tqd");
    QTest::newRow("large values below zero")
        << pathBetween({-12345.6f, -98765.4f, -5000.5f}, {-11000.2f, -90000.1f, 7250.75f})
        << QStringLiteral("Tool path of negative.tqd");
    QTest::newRow("a single point") << pathBetween({1, 1, 1}, {1, 1, 1}) << QStringLiteral("Tool path of one.tqd");
    QTest::newRow("a title wider than the page")
        << pathBetween({0, 0, 0}, {100, 50, 25})
        << QStringLiteral("Tool path of %1.tqd").arg(QString(200, QLatin1Char('w')));
}

void TestToolPathSvg::textsInsideThePage()
{
    QFETCH(QVector<DryRunPoint>, path);
    QFETCH(QString, title);

    QRectF page;
    const QVector<Text> texts = textsOf(ToolPathSvg::render(path, title), &page);
    QVERIFY(!page.isEmpty());
    // The title, and per projection two axis names and two labels on each
    // axis at least.
    QVERIFY2(texts.size() >= 1 + 3 * (2 + 2 * 2), qPrintable(QString::number(texts.size())));
    QVERIFY2(texts.first().text.startsWith(QLatin1String("Tool path of")), qPrintable(texts.first().text));
    // Room for the rounding of the coordinates written into the file.
    const QRectF inside = page.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY2(!texts[i].box.isEmpty(), qPrintable(describe(texts[i])));
        QVERIFY2(inside.contains(texts[i].box), qPrintable(describe(texts[i])));
        for (int j = 0; j < i; ++j)
            QVERIFY2(!texts[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].box),
                     qPrintable(describe(texts[i]) + QStringLiteral(" on ") + describe(texts[j])));
    }
}

QTEST_MAIN(TestToolPathSvg)
#include "tst_toolpathsvg.moc"
