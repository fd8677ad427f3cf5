#include "probetarget.h"

#include "viewfont.h"
#include "windowdesign.h"

#include <QFontInfo>
#include <QJsonArray>

namespace {

// A probe loads the whole text and lays it out before it says it is ready.
constexpr int readyTimeoutMs = 120000;

// The modes as the probe's commands name them.
QByteArray modeWord(PersonWays::FindMode mode)
{
    switch (mode) {
    case PersonWays::FindMode::Literal:
        return "literal";
    case PersonWays::FindMode::CaseInsensitive:
        return "case";
    case PersonWays::FindMode::RegularExpression:
        return "regex";
    }
    return {};
}

// [keysym, control, shift], as the probe tells a chord.
PersonWays::Chord chordOf(const QJsonValue &value)
{
    const QJsonArray chord = value.toArray();
    if (chord.size() != 3)
        return {};
    return {quint32(chord[0].toDouble()), chord[1].toBool(), chord[2].toBool()};
}

} // namespace

// The probe's widget's ways, each asked of the probe: what it offers, read once as it starts;
// its find, its font, stamped there.
class ProbeWays final : public PersonWays
{
public:
    explicit ProbeWays(ProbeTarget &target) : m_target(target)
    {
        const QJsonObject ways = target.ask("ways");
        for (FindMode mode : {FindMode::Literal, FindMode::CaseInsensitive,
                              FindMode::RegularExpression})
            m_findMissing[int(mode)]
                    = ways.value(QLatin1String("find_" + modeWord(mode))).toString();
        m_highlights = ways.value(QLatin1String("highlights")).toBool();
        target.m_fontMissing = ways.value(QLatin1String("font")).toString();
        target.m_wrapMissing = ways.value(QLatin1String("wrap")).toString();
        m_selectAll = chordOf(ways.value(QLatin1String("select_all")));
        m_paste = chordOf(ways.value(QLatin1String("paste")));
        m_undo = chordOf(ways.value(QLatin1String("undo")));
    }

    QString findMissing(FindMode mode) const { return m_findMissing[int(mode)]; }

    quint32 xWindow() const override { return m_target.xWindow(); }
    QString renderer() const override { return {}; }
    // The probe gave its view the focus and stopped its caret as it started.
    void focusView() override { }
    void stopCaretBlink() override { }
    bool placeCaret(int position) override { return m_target.placeCaret(position); }
    QString plainText() const override { return m_target.text(); }
    QRect scrollBarGroove() const override { return m_target.scrollBarGroove(); }
    void scrollToTop() override { m_target.scrollToTop(); }
    bool showsEnd() const override
    {
        return m_target.ask("ends").value(QLatin1String("shows_end")).toBool();
    }

    bool offersFind(FindMode mode) const override { return findMissing(mode).isEmpty(); }
    // The probe tells whether it found one, not where: its widgets count positions each their
    // own way, and only the screen's answer is measured.
    int findNext(const QString &pattern, FindMode mode) override
    {
        return m_target.askCall("next " + modeWord(mode) + ' ' + pattern.toUtf8())
                               .value(QLatin1String("found"))
                               .toBool()
                ? 0
                : -1;
    }
    int findAll(const QString &pattern, FindMode mode) override
    {
        return m_target.askCall("all " + modeWord(mode) + ' ' + pattern.toUtf8())
                .value(QLatin1String("matches"))
                .toInt(-1);
    }
    bool highlightsMatches() const override { return m_highlights; }

    int fontPixels() const override
    {
        return m_target.ask("font").value(QLatin1String("pixels")).toInt();
    }
    void setFontPixels(int pixels) override
    {
        m_target.askCall("font " + QByteArray::number(pixels));
    }

    Chord selectAllChord() const override { return m_selectAll; }
    Chord pasteChord() const override { return m_paste; }
    Chord undoChord() const override { return m_undo; }

private:
    // The target asks from the one thread it runs on; what a const way asks changes no state of
    // the ways.
    ProbeTarget &m_target;
    QString m_findMissing[3];
    bool m_highlights = false;
    Chord m_selectAll;
    Chord m_paste;
    Chord m_undo;
};

QStringList ProbeTarget::arguments(const QString &textPath, bool monospace)
{
    const QSize size = WindowDesign::largeViewGeometry().size();
    // The probe draws the family the views of this process draw, as for its refills.
    const QFont font = monospace ? monospaceFont(WindowDesign::font()) : WindowDesign::font();
    return {QStringLiteral("--person"), QStringLiteral("--text"), textPath,
            QStringLiteral("--view"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
            QStringLiteral("--font-family"), QFontInfo(font).family(),
            QStringLiteral("--font-pixels"), QString::number(font.pixelSize())};
}

ProbeTarget::ProbeTarget(const ProbeInfo &probe, const QString &executable,
                         const QString &textPath, bool monospace)
    : ProcessTarget(QStringLiteral("sonde %1").arg(probe.name)), m_key(probe.key)
{
    const QJsonObject ready = start(executable, arguments(textPath, monospace), readyTimeoutMs);
    setPaintsTold(ready.value(QLatin1String("paints_told")).toBool(true));
    const QJsonArray groove = ask("groove").value(QLatin1String("groove")).toArray();
    if (groove.size() == 4)
        m_groove = QRect(groove[0].toInt(), groove[1].toInt(), groove[2].toInt(),
                         groove[3].toInt());
    m_ways = std::make_unique<ProbeWays>(*this);
}

ProbeTarget::~ProbeTarget() = default;

PersonWays &ProbeTarget::ways()
{
    return *m_ways;
}

QString ProbeTarget::findMissing(PersonWays::FindMode mode)
{
    return m_ways->findMissing(mode);
}

void ProbeTarget::finishLayout()
{
    askCall("layout");
}

void ProbeTarget::setWrapping(bool wrap)
{
    askCall(wrap ? "wrap on" : "wrap off");
}

bool ProbeTarget::placeCaret(int position)
{
    // The characters before it: a pair of UTF-16 units is one.
    const int characters = int(QStringView(m_lastText).left(position).toUcs4().size());
    return ask("caret " + QByteArray::number(position <= m_lastText.size() ? characters : position))
            .value(QLatin1String("placed"))
            .toBool();
}

QString ProbeTarget::text()
{
    m_lastText = ask("text").value(QLatin1String("text")).toString();
    return m_lastText;
}
