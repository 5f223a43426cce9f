/*
 * Builds the settings page as a column of titled panels and wires up their controls. For each
 * panel, section() makes the frame and hands back an empty content layout, which the next call
 * fills. Network line, language and close action clicks are handled here, the latter two being
 * stored through the database manager, while theme, restart and update requests leave as signals.
 * The stored choices are preselected in ways that do not set off their own handlers. The button
 * getters return null until the page has been built.
 */
#include "SettingsPage.h"

#include "AppShell.h"
#include "AppStartup.h"
#include "ClickableLabel.h"
#include "CloudLine.h"
#include "DatabaseManager.h"
#include "FeedbackForm.h"
#include "Globals.h"
#include "RoundedWidget.h"
#include "StoreNotice.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Radio buttons under one parent exclude each other, so the parent passed here decides which
// buttons form one choice. Each section passes its own panel.
QRadioButton *radio(const QString &name, const QString &text, QWidget *parent, QVBoxLayout *layout)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

// Unlike radio(), this leaves adding the button to a layout to the caller.
QPushButton *wideButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedHeight(32);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

// The feedback form is made here and not with the page, so feedback() is usable before the page
// exists.
SettingsPage::SettingsPage(AppShell &shell, QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_feedback(new FeedbackForm(shell, dialogParent, this))
{
}

SettingsPage::~SettingsPage() = default;

QVector<FeatureArea::PageBuilder> SettingsPage::pageBuilders()
{
    // The page is created only when the builder is called. The lambda holds this object's pointer,
    // so it must not be called after the object is gone.
    return { { 7, QStringLiteral("createSettingsPage"), [this] { return createSettingsPage(); } } };
}

QRadioButton *SettingsPage::networkLine(int line) const
{
    return line >= 1 && line <= 2 ? m_lines[line - 1] : nullptr;
}

// The range check also covers a stored theme outside 0 to 2, for which buildThemes then preselects
// nothing.
QRadioButton *SettingsPage::themeButton(int theme) const
{
    return theme >= 0 && theme < 3 ? m_themes[theme] : nullptr;
}

// Action 0 is minimising to the tray and action 1 is quitting; another stored value yields null
// and leaves both buttons unchecked.
QRadioButton *SettingsPage::closeActionButton(int action) const
{
    return action >= 0 && action < 2 ? m_closeActions[action] : nullptr;
}

// content is an output: whatever it pointed to before is replaced by the new panel's inner layout.
// The panel has no parent until the caller adds it to the column.
QWidget *SettingsPage::section(const QString &panel, const QString &titleName, const QString &title,
                               const QString &separator, QVBoxLayout *&content)
{
    auto *widget = new RoundedWidget;
    widget->setObjectName(panel);
    auto *layout = new QVBoxLayout(widget);
    auto *label = new QLabel(title, widget);
    label->setObjectName(titleName);
    auto *line = new QFrame(widget);
    line->setObjectName(separator);
    line->setFrameShape(QFrame::StyledPanel);
    line->setFrameShadow(QFrame::Raised);
    line->setFixedHeight(6);
    line->setMinimumWidth(150);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    layout->addWidget(label);
    layout->addWidget(line);
    // Made without a parent and nested by addLayout below. From then on its parentWidget() is the
    // panel, which the build functions rely on to find the parent for their controls.
    content = new QVBoxLayout;
    content->setSpacing(12);
    layout->addLayout(content);
    return widget;
}

QWidget *SettingsPage::createSettingsPage()
{
    auto *page = new QWidget;
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    pageLayout->setSpacing(12);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *filler = new QWidget(page);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch factors split the width: of 1000 pixels to share, the settings get about 400 and
    // the empty filler 600.
    pageLayout->addWidget(scroll, 40);
    pageLayout->addWidget(filler, 60);

    auto *column = new QWidget;
    // In the scroll area before its contents: the area measures a widget it is given, which nobody needs yet.
    scroll->setWidget(column);
    auto *sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(12);
    // One pointer serves all sections. Each section() call overwrites it, so a section must be
    // filled before the next one is created, or its controls would land in the wrong panel.
    QVBoxLayout *content = nullptr;
    sections->addWidget(section(QStringLiteral("rwidget_network_item"), QStringLiteral("label_netLabelTips"),
                                tr("网路线路切换"), QStringLiteral("frame_network_separator"), content));
    buildNetworkLines(content);
    sections->addWidget(section(QStringLiteral("rwidget_language_item"), QStringLiteral("label_language_title"),
                                tr("语言设置"), QStringLiteral("frame_language_separator"), content));
    buildLanguages(content);
    sections->addWidget(section(QStringLiteral("rwidget_theme_item"), QStringLiteral("label_theme_title"), tr("主题"),
                                QStringLiteral("frame_theme_separator"), content));
    buildThemes(content);
    // The close action shares the theme section's names, so the same rules style both.
    sections->addWidget(section(QStringLiteral("rwidget_theme_item"), QStringLiteral("label_theme_title"),
                                tr("关闭主面板"), QStringLiteral("frame_theme_separator"), content));
    buildCloseActions(content);
    sections->addWidget(section(QStringLiteral("rwidget_suggest_item"), QStringLiteral("label_suggest_title"),
                                tr("反馈与建议"), QStringLiteral("frame_suggest_separator"), content));
    // The form builds its own widget; this section only gives it a place.
    content->addWidget(m_feedback->build());
    sections->addWidget(section(QStringLiteral("rwidget_about_item"), QStringLiteral("label_about_title"), tr("关于"),
                                QStringLiteral("frame_about_separator"), content));
    buildAbout(content);
    return page;
}

// Choosing a line swaps the two global base addresses, so code that reads them afterwards uses the
// new line.
void SettingsPage::buildNetworkLines(QVBoxLayout *content)
{
    auto *holder = content->parentWidget();
    m_lines[0] = radio(QStringLiteral("radio_button_netWay1"), QStringLiteral("\t") + tr("网络线路一(默认)"), holder, content);
    m_lines[1] = radio(QStringLiteral("radio_button_netWay2"), QStringLiteral("\t") + tr("网络线路二(线路一无法使用时切换)"),
                       holder, content);
    // The handlers must be connected before the click at the end, because that click writes the
    // first line's addresses through them. The index is captured by value, as the loop variable is
    // gone by the time of a click.
    for (int line = 0; line < 2; ++line) {
        connect(m_lines[line], &QRadioButton::clicked, this, [line] {
            const CloudLine chosen = cloudLines().value(line);
            GLOB_ApiBaseUrl = chosen.apiBaseUrl;
            GLOB_FileBaseUrl = chosen.fileBaseUrl;
        });
    }
    // The line is never stored: every start begins on line 1.
    m_lines[0]->click();
}

// Language ids, not positions on screen, link the buttons to GLOB_CurrLanguage and to the stored
// language code.
void SettingsPage::buildLanguages(QVBoxLayout *content)
{
    auto *holder = content->parentWidget();
    m_buttongroup_language = new QButtonGroup(this);
    struct Entry
    {
        const char *name;
        QString text;
        // The ids do not follow the display order: from top to bottom they are 0, 3, 1, 2.
        int id;
    };
    const Entry entries[] = {
        { "languge_dialog_radio_Chinese", tr("简体中文(Simplified Chinese)"), 0 },
        { "languge_dialog_radio_Chinese_hk", tr("繁体中文(Traditional Chinese)"), 3 },
        { "languge_dialog_radio_Englishg", tr("英文(English)"), 1 },
        { "languge_dialog_radio_Japanese", tr("日语(Japanese)"), 2 },
    };
    for (const Entry &entry : entries)
        m_buttongroup_language->addButton(radio(QString::fromLatin1(entry.name), entry.text, holder, content), entry.id);
    // setChecked does not emit buttonClicked, so showing the current language does not store it
    // again. An id without a button leaves the group unchecked.
    if (QAbstractButton *current = m_buttongroup_language->button(GLOB_CurrLanguage))
        current->setChecked(true);
    // The signal is overloaded, so the button version has to be picked explicitly.
    connect(m_buttongroup_language, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &SettingsPage::onLanguageClicked);

    auto *tips = new QHBoxLayout;
    auto *icon = new QLabel(holder);
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/halvoris_res_icon/icons8-warning-shield-24.png")));
    auto *tipText = new QLabel(tr("语言更改将在重启后生效"), holder);
    tipText->setObjectName(QStringLiteral("languge_dialog_label_Tips"));
    tips->addWidget(icon);
    tips->addWidget(tipText, 1);
    content->addLayout(tips);
    m_restartButton = wideButton(QStringLiteral("pbtn_reboot_now"), tr("立即重启"), holder);
    // Forwarded signal to signal; the restart itself is left to whoever is connected.
    connect(m_restartButton, &QPushButton::clicked, this, &SettingsPage::restartRequested);
    content->addWidget(m_restartButton);
}

// The global changes before the store is attempted and keeps the new id even if saving fails; the
// user then gets a notice. Clicking English, for example, sets id 1 and stores the code found
// under 1.
void SettingsPage::onLanguageClicked(QAbstractButton *button)
{
    qDebug() << "Button text:" << button->text();
    const int id = m_buttongroup_language->id(button);
    GLOB_CurrLanguage = id;
    // Takes effect at the next start.
    if (!DatabaseManager::instance()->setCurrentLanguage(AppStartup::languageCodes().value(id)))
        StoreNotice::settingNotSaved(m_shell);
}

// A click only announces the theme's index; neither applying nor storing it happens in this class.
void SettingsPage::buildThemes(QVBoxLayout *content)
{
    auto *holder = content->parentWidget();
    m_themes[0] = radio(QStringLiteral("rbutton_theme_way1"), tr("浅色"), holder, content);
    m_themes[1] = radio(QStringLiteral("rbutton_theme_way2"), tr("深色"), holder, content);
    m_themes[2] = radio(QStringLiteral("rbutton_theme_way3"), tr("跟随系统"), holder, content);
    for (int theme = 0; theme < 3; ++theme)
        connect(m_themes[theme], &QRadioButton::clicked, this, [this, theme] { emit themeChosen(theme); });
    // Preselected without switching the theme.
    if (QRadioButton *stored = themeButton(DatabaseManager::instance()->getCurrentTheme())) {
        // With its signals blocked the button still becomes checked, but clicked does not reach
        // the lambda that emits themeChosen. The blocker lifts at the end of this block, so later
        // clicks by the user work.
        const QSignalBlocker blocker(stored);
        stored->click();
    }
}

// These buttons carry the same object names as the first two theme buttons, so a lookup by name
// finds more than one; closeActionButton() is unambiguous.
void SettingsPage::buildCloseActions(QVBoxLayout *content)
{
    auto *holder = content->parentWidget();
    m_closeActions[0] = radio(QStringLiteral("rbutton_theme_way1"), tr("最小化到系统托盘"), holder, content);
    m_closeActions[1] = radio(QStringLiteral("rbutton_theme_way2"), tr("退出程序"), holder, content);
    for (int action = 0; action < 2; ++action) {
        connect(m_closeActions[action], &QRadioButton::clicked, this, [this, action] {
            // The preference is written at once on each click, with the button's index as its
            // value. A failed write shows a notice and leaves the button checked.
            if (!DatabaseManager::instance()->setCloseActionPreference(action))
                StoreNotice::settingNotSaved(m_shell);
        });
    }
    // setChecked emits toggled but not clicked, so the stored value is not written back while the
    // page is built.
    if (QRadioButton *stored = closeActionButton(DatabaseManager::instance()->getCloseActionPreference()))
        stored->setChecked(true);
}

void SettingsPage::buildAbout(QVBoxLayout *content)
{
    auto *holder = content->parentWidget();
    auto *about = new QVBoxLayout;
    about->setContentsMargins(0, 0, 0, 0);
    auto *logo = new QLabel(holder);
    logo->setPixmap(QPixmap(QStringLiteral(":/icons/halvoris_res_logo/ic_big_default_user.png"))
                        .scaled(125, 125, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    about->addWidget(logo, 0, Qt::AlignHCenter);
    // The version is read once, when the page is built; the label stays reachable through
    // versionLabel().
    m_versionLabel = new QLabel(QCoreApplication::applicationVersion(), holder);
    m_versionLabel->setObjectName(QStringLiteral("label_soft_version"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    about->addWidget(m_versionLabel);
    about->addStretch(1);
    m_checkVersionButton = wideButton(QStringLiteral("button_check_version"), tr("检查更新"), holder);
    connect(m_checkVersionButton, &QPushButton::clicked, this, &SettingsPage::checkVersionRequested);
    about->addWidget(m_checkVersionButton);
    auto *links = new QHBoxLayout;
    auto *website = new ClickableLabel(tr("进入官网"), holder);
    website->setObjectName(QStringLiteral("goHalvorisWebsite"));
    auto *download = new ClickableLabel(tr("下载中心"), holder);
    download->setObjectName(QStringLiteral("goHalvorisDownload"));
    // The address is fetched at the click, not when the page is built.
    connect(website, &ClickableLabel::clicked, this, [] { QDesktopServices::openUrl(QUrl(makerSiteUrl())); });
    connect(download, &ClickableLabel::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(makerSiteUrl() + QStringLiteral("/services/"))); });
    links->addWidget(website);
    // The stretch between the two links pushes them to opposite edges.
    links->addStretch(1);
    links->addWidget(download);
    about->addLayout(links);
    auto *copyright = new QLabel(makerCopyright(), holder);
    copyright->setObjectName(QStringLiteral("label_copyright"));
    copyright->setAlignment(Qt::AlignCenter);
    about->addWidget(copyright);
    content->addLayout(about);
}
