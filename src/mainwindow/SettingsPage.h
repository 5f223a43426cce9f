/*
 * Declares the settings page, whose widgets exist only after its page builder has run. Until then
 * the widget getters return null, while the feedback form is there from construction. The signals
 * report choices that this class does not carry out itself.
 */
#pragma once

#include "FeatureArea.h"

#include <QObject>

class AppShell;
class FeedbackForm;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// Page 7: network line, language, theme, close action, feedback and about.
class SettingsPage : public QObject, public FeatureArea
{
    Q_OBJECT

public:
    // shell is kept by reference and must outlive this object.
    SettingsPage(AppShell &shell, QWidget *dialogParent, QObject *parent = nullptr);
    ~SettingsPage() override;

    QVector<PageBuilder> pageBuilders() override;

    FeedbackForm *feedback() const { return m_feedback; }
    // Button ids in this group are language ids, the values GLOB_CurrLanguage takes.
    QButtonGroup *languageGroup() const { return m_buttongroup_language; }
    // line is 1 or 2; another value returns null.
    QRadioButton *networkLine(int line) const;
    QRadioButton *themeButton(int theme) const;
    // 0 minimises to the tray, 1 quits; another value returns null.
    QRadioButton *closeActionButton(int action) const;
    QPushButton *restartButton() const { return m_restartButton; }
    QPushButton *checkVersionButton() const { return m_checkVersionButton; }
    QLabel *versionLabel() const { return m_versionLabel; }

signals:
    // A theme button: 0 light, 1 dark, 2 follow the system.
    void themeChosen(int theme);
    void restartRequested();
    void checkVersionRequested();

private:
    QWidget *createSettingsPage();
    // Returns the panel and points content at the layout to fill.
    QWidget *section(const QString &panel, const QString &titleName, const QString &title, const QString &separator,
                     QVBoxLayout *&content);
    void buildNetworkLines(QVBoxLayout *content);
    void buildLanguages(QVBoxLayout *content);
    void buildThemes(QVBoxLayout *content);
    void buildCloseActions(QVBoxLayout *content);
    void buildAbout(QVBoxLayout *content);
    void onLanguageClicked(QAbstractButton *button);

    AppShell &m_shell;
    FeedbackForm *m_feedback = nullptr;
    QButtonGroup *m_buttongroup_language = nullptr;
    QRadioButton *m_lines[2] = {};
    QRadioButton *m_themes[3] = {};
    QRadioButton *m_closeActions[2] = {};
    QPushButton *m_restartButton = nullptr;
    QPushButton *m_checkVersionButton = nullptr;
    QLabel *m_versionLabel = nullptr;
};
