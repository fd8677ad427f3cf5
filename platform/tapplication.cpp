/*
 * Runs event handlers and turns whatever they throw into a message box. Dispatch picks the
 * message, ShowException adds the title and final punctuation, and the presenter held by the
 * single application object displays the result.
 */
#include "tapplication.h"

#include "exception.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <new>

namespace {

void showErrorBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

TApplication::TApplication() : m_presenter(showErrorBox) { }

QString TApplication::Title() const
{
    return QCoreApplication::applicationName();
}

void TApplication::Dispatch(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Exception &e) {
        ShowException(e.message());
    } catch (const std::bad_alloc &) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and show
        // the generic text.
        ShowException(QStringLiteral("Mémoire insuffisante"));
    } catch (const std::exception &e) {
        // A failure from outside the layer has no French message of its own.
        ShowException(QStringLiteral("Erreur inattendue (%1)").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        ShowException(QStringLiteral("Erreur inconnue"));
    }
}

void TApplication::ShowException(const QString &message)
{
    m_presenter(Title(), errorBoxText(message));
}

void TApplication::setErrorPresenter(ErrorPresenter presenter)
{
    // Calling an empty std::function throws, so m_presenter must always hold a target.
    m_presenter = presenter ? std::move(presenter) : ErrorPresenter(showErrorBox);
}

QString TApplication::errorBoxText(const QString &message)
{
    // "Disque plein" gains a full stop; a text ending in "!" or ")" does not, as both sort below
    // ".".
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

TApplication &Application()
{
    static TApplication application;
    return application;
}
