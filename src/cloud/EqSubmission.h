#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class AppShell;
class QDialog;

// What a submission sends besides the typed texts.
struct SubmissionContext
{
    int family = -1;
    QString earModelName;
    int bandCount = 0;
    bool hasDevice = false;
    QString displayName; // the connected product's display name
    QString eqData;
    QString iirStr;
    double preampSlider = 0.0;
};

// Publishes the EQ being edited to the library as one of the user's presets.
class EqSubmission : public QObject
{
    Q_OBJECT

public:
    using LoginCheck = std::function<bool(const QString &title, const QString &text)>;
    // Runs the submit dialog; exec() unless a test scripts it.
    using DialogRunner = std::function<int(QDialog *dialog)>;

    static constexpr int kTimeoutMs = 12000;

    EqSubmission(AppShell &shell, LoginCheck requireLogin, QObject *parent = nullptr);

    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // The request body for a family: the band data and "preamp" only for families 0, 1, 3 and 4.
    static QJsonObject body(const SubmissionContext &context, const QString &name, const QString &detail);

    void onSubmitEqClicked();
    // A submission waits for its reply.
    bool sending() const { return m_sending; }

signals:
    // A submission was accepted: the my list shows again.
    void submitted();

private:
    AppShell &m_shell;
    LoginCheck m_requireLogin;
    DialogRunner m_runDialog;
    bool m_sending = false;
};
