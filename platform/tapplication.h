#pragma once

#include <QString>

#include <functional>

// The application object: its title and the standard error box in which failures are shown.
class TApplication
{
public:
    using ErrorPresenter = std::function<void(const QString &caption, const QString &text)>;

    TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // The executable's name.
    QString Title() const;

    // Runs an event handler; a failure it raises is shown in the error box and goes no further.
    void Dispatch(const std::function<void()> &handler);
    // Shows a failure's message in the error box: the message, with a full stop added when it
    // ends in a character that sorts above one, under the title, with the error icon and OK.
    void ShowException(const QString &message);

    // Replaces the box with another presenter (tests); an empty one puts the box back.
    void setErrorPresenter(ErrorPresenter presenter);

    static QString errorBoxText(const QString &message);

private:
    ErrorPresenter m_presenter;
};

// The process's one application object.
TApplication &Application();
