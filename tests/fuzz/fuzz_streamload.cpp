// libFuzzer target: a whole stream load into the rich view's control, rich text first and plain
// text when that is refused, on inputs of up to 1.2 MB, then the view's lines read back.
#include "controlcatalogue.h"
#include "tmemorystream.h"
#include "trichedit.h"

#include <QApplication>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

TRichEdit *view()
{
    static int argc = 1;
    static char name[] = "fuzz_streamload";
    static char *argv[] = {name, nullptr};
    static QApplication *application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)application;
    static QWidget *host = new QWidget;
    static TRichEdit *edit = new TRichEdit(windowControlBackend().create(host));
    return edit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1200 * 1000)
        return -1;
    TRichEdit *edit = view();
    TMemoryStream stream;
    stream.Write(data, qint64(size));
    stream.SetPosition(0);
    edit->Lines().LoadFromStream(stream);
    const int count = edit->Lines().Count();
    for (int i = 0; i < count; ++i)
        (void)edit->Lines().Get(i);
    return 0;
}
