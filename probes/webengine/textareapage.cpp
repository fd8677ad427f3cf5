/*
 * Builds the HTML of a page holding one textarea and the script that drives it. Once loaded, the
 * script opens the web channel, keeps its reports object and tells 'ready' after a paint; before
 * that, tell has no object to call. The text arrives through receive, which keeps it as lines, as
 * lines with their breaks and as one string. Loads and refills read those forms, so receive has to
 * come first, or they would fill the textarea with nothing. A refill empties the textarea, runs
 * one entry of ways and, after the paint, tells its time, its success and the line where its
 * deadline stopped it.
 */
#include "textareapage.h"

#include "fontfamily.h"

namespace {

// The page's script. Every refill runs here whole, between two readings of performance.now(),
// since Qt WebEngine's bridge crosses to the renderer process asynchronously: no call of the probe
// can sit inside a timed refill. What it tells comes back through the channel once it is timed.
constexpr char16_t script[] = uR"js(
'use strict';
const view = document.getElementById('view');
const text = { lines: [], linesWithBreak: [], whole: '' };
let reports = null;

function tell(kind, object) {
    reports.report(kind, JSON.stringify(object));
}

// Runs then once the next frame has painted. Chromium runs the requestAnimationFrame callbacks at
// the start of a frame, in the very task of the renderer's main thread that then updates style and
// layout, paints the page into display lists and commits them to the compositor; a task posted
// from a callback can only run after that task has ended, so the frame has been painted by then.
// Rasterizing and putting the frame on the window follow off the main thread, which no page can
// see. The frame itself waits for the compositor's next tick, as any change of a page does. A
// message port's task runs at once, where a timer's may be delayed or clamped.
function afterPaint(then) {
    requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => then();
        channel.port2.postMessage(null);
    });
}

function countBreaks(value) {
    let breaks = 0;
    for (let at = value.indexOf('\n'); at >= 0; at = value.indexOf('\n', at + 1))
        ++breaks;
    return breaks;
}

// Counted as the probe counts the text's lines: a last line without its break is a line too.
function textLines() {
    const value = view.value;
    const openLast = value.length > 0 && !value.endsWith('\n');
    return countBreaks(value) + (openLast ? 1 : 0);
}

// When a line-by-line refill gives up, as the probe's own refills do: from start, a refill that
// has run limitMs takes no more lines, and stoppedAt says how many it took, -1 when all. A null
// limit never passes. The clock is read at every 64th line only, so that looking costs a refill
// nothing it could measure.
function refillDeadline(start, limitMs) {
    const deadline = {
        stoppedAt: -1,
        stopsBefore(line) {
            if (limitMs === null || deadline.stoppedAt >= 0 || (line & 63) !== 0
                || performance.now() - start < limitMs)
                return false;
            deadline.stoppedAt = line;
            return true;
        },
    };
    return deadline;
}

// The selection replaced, as an editor's insertion does: the caret after what was inserted.
function replaceSelection(inserted) {
    view.setRangeText(inserted, view.selectionStart, view.selectionEnd, 'end');
}

// Each line after the last as the program's standard way does it, until the deadline; false when
// the textarea did not take a line whole.
function insertBySevenSteps(deadline) {
    for (let i = 0; i < text.lines.length && !deadline.stopsBefore(i); ++i) {
        // A textarea keeps no count of lines: counting them reads the whole value, every line.
        const value = view.value;
        if (countBreaks(value) !== i)
            return false;
        const lastStart = value.lastIndexOf('\n') + 1;
        const lastLength = value.length - lastStart;
        const at = lastStart + lastLength;
        view.setSelectionRange(at, at);
        // The last line is empty after each line the way inserts with its break: only a value
        // that ends with an open line takes a break first.
        const inserted = lastLength !== 0 ? '\n' + text.lines[i] : text.linesWithBreak[i];
        replaceSelection(inserted);
        if (view.selectionStart !== at + inserted.length)
            return false;
    }
    return true;
}

// The fastest append a textarea offers: the empty range at the end replaced, the end known to
// the caller, as an editor's append is. Concatenating to the value, each line reading the value
// and setting it whole, took 3.0 s for 200 kB where this took 1.2 s; for 1.1 MB, 29 s each.
function appendLines(deadline) {
    let end = 0;
    for (let i = 0; i < text.linesWithBreak.length && !deadline.stopsBefore(i); ++i) {
        const line = text.linesWithBreak[i];
        view.setRangeText(line, end, end, 'end');
        end += line.length;
    }
    return true;
}

const ways = {
    'direct-chargement': () => {
        view.value = text.whole;
        return true;
    },
    'direct-sept-etapes': insertBySevenSteps,
    'direct-ajout': appendLines,
};

window.lenteur = {
    // The text, once, before any clock runs, in the forms the ways hand over.
    receive(lines) {
        text.lines = lines;
        text.linesWithBreak = lines.map(line => line + '\n');
        text.whole = text.linesWithBreak.join('');
        return text.lines.length;
    },
    load() {
        view.value = text.whole;
        afterPaint(() => tell('painted', { lines: textLines() }));
    },
    // As every refill follows: the whole text set, then emptied, and the empty view painted.
    prepare() {
        view.value = text.whole;
        view.value = '';
        afterPaint(() => tell('painted', { lines: textLines() }));
    },
    // The textarea is empty and painted already: emptying it again costs nothing, and keeps the
    // refill what it is elsewhere, an emptying then a filling. The clock stops once painted. The
    // per-line ways stop once the refill has run limitMs, unless it is null.
    refill(way, limitMs) {
        const start = performance.now();
        const deadline = refillDeadline(start, limitMs);
        view.value = '';
        const whole = ways[way](deadline);
        afterPaint(() => tell('refilled', {
            ms: performance.now() - start, whole: whole, cutAtLine: deadline.stoppedAt,
        }));
    },
    show() {
        afterPaint(() => tell('painted', { lines: textLines() }));
    },

    // The requests' calls. A textarea counts UTF-16 code units, which are characters for the
    // table's texts, all of the Basic Multilingual Plane.
    setText(value) {
        view.value = value;
        // Setting the value puts the caret at the end.
        view.setSelectionRange(0, 0);
    },
    text() {
        return view.value;
    },
    lineCount() {
        return countBreaks(view.value) + 1;
    },
    lineStart(line) {
        if (line < 0 || line >= this.lineCount())
            return -1;
        const value = view.value;
        let at = 0;
        for (let n = 0; n < line; ++n)
            at = value.indexOf('\n', at) + 1;
        return at;
    },
    lineLength(position) {
        const value = view.value;
        if (position > value.length)
            return 0;
        // lastIndexOf reads a negative start as 0, where a break would be found.
        const start = position === 0 ? 0 : value.lastIndexOf('\n', position - 1) + 1;
        const end = value.indexOf('\n', position);
        return (end < 0 ? value.length : end) - start;
    },
    select(start, end) {
        view.setSelectionRange(start, end);
    },
    selection() {
        return [view.selectionStart, view.selectionEnd];
    },
    replaceSelection: replaceSelection,

    // What a person meets: the caret placed, in UTF-16 code units, and scrolled into view, which
    // the textarea does as it takes the focus again; the view's first line at the top; the groove
    // of its scroll bar, in the window's coordinates, the page filling the window.
    focus() {
        view.focus();
    },
    placeCaret(position) {
        view.setSelectionRange(position, position);
        view.blur();
        view.focus();
        return true;
    },
    scrollToTop() {
        view.setSelectionRange(0, 0);
        view.scrollTop = 0;
    },
    groove() {
        const box = view.getBoundingClientRect();
        const style = getComputedStyle(view);
        const top = parseFloat(style.borderTopWidth);
        const right = parseFloat(style.borderRightWidth);
        const bottom = parseFloat(style.borderBottomWidth);
        const left = parseFloat(style.borderLeftWidth);
        const width = view.offsetWidth - view.clientWidth - left - right;
        if (width <= 0)
            return [];
        return [Math.round(box.right - right - width), Math.round(box.top + top),
                Math.round(width), Math.round(view.offsetHeight - top - bottom)];
    },
    showsEnd() {
        return view.scrollTop + view.clientHeight >= view.scrollHeight - 1;
    },
    // What an application sets on it: its font's size, the family kept, and its wrap, the
    // textarea's own attribute.
    setFontPixels(pixels) {
        view.style.fontSize = pixels + 'px';
        return true;
    },
    setWrapping(wrap) {
        view.wrap = wrap ? 'soft' : 'off';
        return true;
    },
};

new QWebChannel(qt.webChannelTransport, channel => {
    reports = channel.objects.reports;
    afterPaint(() => tell('ready', {}));
});
)js";

// The template textAreaPage fills: %1 the family, %2 the size, %3 the script. The 100% of the
// style sheet stays as it is, since arg takes a percent sign for a place only before a digit, or
// an L and a digit. The script element follows the textarea because its first statement looks up
// the id view, which must exist by then. With no margin and the overflow hidden, the textarea
// alone scrolls and its box starts at the window's corner, as groove needs: 800 pixels wide with a
// clientWidth of 785, it gives a groove 15 wide at x 785.
constexpr char16_t page[] = uR"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>
html, body { margin: 0; height: 100%; overflow: hidden; }
textarea {
    box-sizing: border-box; display: block; width: 100%; height: 100%; margin: 0;
    border: none; outline: none; resize: none;
    font-family: %1; font-size: %2px;
}
</style>
</head>
<body>
<textarea id="view"></textarea>
<script>%3</script>
</body>
</html>
)html";

} // namespace

// The size goes in as bare digits and the style sheet adds the unit, so 16 becomes font-size:
// 16px; a later setFontPixels sets an inline style, which wins over this rule. The script goes in
// unescaped, because HTML reads a script element's content as raw text, where an entity would
// reach JavaScript as it stands; for the same reason the script must never contain its own closing
// tag, even in a string or a comment. fromUtf16 gets no length and reads up to the terminating
// zero, so neither literal may hold a zero character. The text to measure is not part of the
// result.
QString textAreaPage(const std::string &fontFamily, int fontPixels)
{
    // Quoted for CSS, the family cannot close its string nor the style sheet; and arg fills the
    // three places at once, so that nothing it puts in is read as a place again.
    return QString::fromUtf16(page).arg(QString::fromStdString(FontFamily::cssString(fontFamily)),
                                        QString::number(fontPixels), QString::fromUtf16(script));
}
