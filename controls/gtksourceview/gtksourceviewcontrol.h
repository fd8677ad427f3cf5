#pragma once

#include "gtktextviewcontrol.h"

typedef struct _GtkSourceSearchContext GtkSourceSearchContext;
typedef struct _GtkSourceSearchSettings GtkSourceSearchSettings;

// GtkSourceView 5 with its GtkSourceBuffer, as the editors built on it (gedit, pluma, xed) show a
// file: in the classic style scheme, and here with no language, so not highlighted, until one is
// asked for. The view is a GtkTextView and its buffer a GtkTextBuffer: everything but the
// highlighting is the GTK backend's.
class GtkSourceViewControl : public GtkTextViewControl
{
public:
    explicit GtkSourceViewControl(QWidget *parent);
    ~GtkSourceViewControl() override;

    // The GtkTextView's while it does not highlight; more for each byte while it does.
    MemoryCost memoryCost() const override;
    // The buffer's language, GtkSourceView's own definition of C, and its highlighting of it, both
    // set or both unset; false, and nothing done, where that definition is not installed.
    bool setHighlighting(bool on) override;

    // GtkSourceView's own search, as gedit's find bar runs it: a GtkSourceSearchContext on the
    // buffer, its regular expressions GLib's (PCRE).
    bool offersFind(FindMode) const override { return true; }
    int findNext(const QString &pattern, FindMode mode) override;
    // The search context's own highlighting of every match, counted once it has scanned the
    // buffer from GLib's loop.
    int findAll(const QString &pattern, FindMode mode) override;

private:
    // The search context, made on the first find, set to the pattern and the mode; throws
    // Exception for an expression that does not compile.
    GtkSourceSearchContext *searchFor(const QString &pattern, FindMode mode);

    GtkSourceSearchSettings *m_searchSettings = nullptr;
    GtkSourceSearchContext *m_search = nullptr;
};
