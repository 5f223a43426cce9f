/*
 * Runs a small frameless dialog that asks for a scheme name and lets it through only after
 * checking it. The line edits are the sole store of the three names: setters write into them, and
 * their textChanged handlers cut overlong text and then emit the dialog's own signals, so typing
 * and setter calls take one path. submit() trims, checks, writes the trimmed names back and
 * accepts; a failed check shows an alert and leaves the dialog open. Titles, prefix and length
 * limits are ordinary members.
 */
#include "SchemeNameDialog.h"

#include "AlertboxDialog.h"
#include "Quarnel/ConfigScheme.h"
#include "UiHooks.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Both the starting prefix and the one that replaces an empty prefix.
const QString defaultPrefix = QStringLiteral("scheme_");

// Returns the widget with its own type, so that creating and naming it fit into one member
// initializer.
template<typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = named(new QPushButton(text, parent), name);
    button->setFixedHeight(36);
    addDropShadow(button, 18, 50);
    return button;
}

QLineEdit *makeField(const char *name, const QString &placeholder, QWidget *parent)
{
    auto *field = named(new QLineEdit(parent), name);
    field->setPlaceholderText(placeholder);
    return field;
}

// Puts text into a field only when it differs, so an unchanged value raises no change signal.
void putText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

// Members are initialized in the order of their declaration, and m_titleLabel reads m_title, so
// m_title has to be declared before it.
SchemeNameDialog::SchemeNameDialog(QWidget *parent)
    : StyledPanelDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint,
                        { QColor(0, 0, 0, 229), QColor(136, 136, 136, 229), 2.0, 24.0 })
    , m_windowTitleName(tr("新建预设"))
    , m_title(tr("新建预设"))
    , m_schemeNamePrefix(defaultPrefix)
    , m_titleLabel(named(new QLabel(m_title, this), "schemnamedialog_title_name"))
    , m_schemeLabel(named(new QLabel(this), "schemnamedialog_label_scheme"))
    , m_schemeEdit(makeField("schemnamedialog_edit_scheme", tr("请输入预设名称"), this))
    , m_configALabel(named(new QLabel(this), "schemnamedialog_label_config_a"))
    , m_configAEdit(makeField("schemnamedialog_edit_config_a", tr("请输入配置A名称"), this))
    , m_configBLabel(named(new QLabel(this), "schemnamedialog_label_config_b"))
    , m_configBEdit(makeField("schemnamedialog_edit_config_b", tr("请输入配置B名称"), this))
    , m_cancelButton(makeButton("schemnamedialog_btn_cancel", tr("取消"), this))
    , m_submitButton(makeButton("schemnamedialog_btn_submit", tr("确定"), this))
{
    // Callers can set any title; plain text keeps Qt from reading markup in it.
    m_titleLabel->setTextFormat(Qt::PlainText);
    // These four stay out of the layout but remain children of the dialog, and the two edits go on
    // holding the names of A and B. The casts give the braced list a single element type.
    for (QWidget *hidden : { static_cast<QWidget *>(m_configALabel), static_cast<QWidget *>(m_configAEdit),
                             static_cast<QWidget *>(m_configBLabel), static_cast<QWidget *>(m_configBEdit) })
        hidden->hide();
    renewLabelTexts();

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_submitButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);
    layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(m_schemeLabel);
    layout->addWidget(m_schemeEdit);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(400, 256);

    // Needs m_schemeNamePrefix, which the initializer list has already set.
    resetSchemeNameToDefault();
    m_configAEdit->setText(tr("配置A"));
    m_configBEdit->setText(tr("配置B"));
    setWindowTitle(m_windowTitleName);

    // Connected last, so that building the dialog announces no property change.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_submitButton, &QPushButton::clicked, this, &SchemeNameDialog::submit);
    // The cut comes before the emit and the text is read again afterwards, so listeners get a name
    // within the limit.
    connect(m_schemeEdit, &QLineEdit::textChanged, this, [this] {
        cutToLength(m_schemeEdit, m_schemeNameMaxLength, tr("预设名称不能超过%1字"));
        emit schemeNameChanged(m_schemeEdit->text());
    });
    connect(m_configAEdit, &QLineEdit::textChanged, this, [this] {
        cutToLength(m_configAEdit, m_configNameMaxLength, tr("配置A名称不能超过%1字"));
        emit configANameChanged(m_configAEdit->text());
    });
    connect(m_configBEdit, &QLineEdit::textChanged, this, [this] {
        cutToLength(m_configBEdit, m_configNameMaxLength, tr("配置B名称不能超过%1字"));
        emit configBNameChanged(m_configBEdit->text());
    });
}

SchemeNameDialog::~SchemeNameDialog() = default;

// Gives the field's current text, which may still have blanks at its ends until submit() has
// accepted it.
QString SchemeNameDialog::schemeName() const
{
    return m_schemeEdit->text();
}

QString SchemeNameDialog::configAName() const
{
    return m_configAEdit->text();
}

QString SchemeNameDialog::configBName() const
{
    return m_configBEdit->text();
}

// Returning on an equal value keeps two objects that mirror each other's property from signalling
// back and forth without end.
void SchemeNameDialog::setWindowTitleName(const QString &name)
{
    if (m_windowTitleName == name)
        return;
    m_windowTitleName = name;
    setWindowTitle(name);
    emit windowTitleNameChanged(name);
}

void SchemeNameDialog::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    m_titleLabel->setText(title);
    emit titleChanged(title);
}

// Emits nothing itself: if the text differs, the field's textChanged handler cuts it to the limit
// and raises schemeNameChanged.
void SchemeNameDialog::setSchemeName(const QString &name)
{
    putText(m_schemeEdit, name);
}

void SchemeNameDialog::setConfigAName(const QString &name)
{
    putText(m_configAEdit, name);
}

void SchemeNameDialog::setConfigBName(const QString &name)
{
    putText(m_configBEdit, name);
}

void SchemeNameDialog::setSchemeNamePrefix(const QString &prefix)
{
    // An empty prefix is replaced before the comparison, so clearing a prefix that is already the
    // default changes nothing and emits nothing. The name in the field stays until
    // resetSchemeNameToDefault() is called.
    const QString value = prefix.isEmpty() ? defaultPrefix : prefix;
    if (m_schemeNamePrefix == value)
        return;
    m_schemeNamePrefix = value;
    emit schemeNamePrefixChanged(value);
}

void SchemeNameDialog::setSchemeNameMaxLength(int length)
{
    if (length <= 0 || length == m_schemeNameMaxLength)
        return;
    m_schemeNameMaxLength = length;
    renewLabelTexts();
    emit schemeNameMaxLengthChanged(length);
}

void SchemeNameDialog::setConfigNameMaxLength(int length)
{
    // Zero, negative and unchanged limits are ignored, so the stored limit stays positive. A new
    // one has to reach the labels of A and B, which quote it.
    if (length <= 0 || length == m_configNameMaxLength)
        return;
    m_configNameMaxLength = length;
    renewLabelTexts();
    emit configNameMaxLengthChanged(length);
}

// Appends twelve digits, down to the minute, to the prefix; the default prefix gives 7 + 12 = 19
// characters, well under the initial limit of 40. A second call within the same minute yields the
// same name and so raises no signal.
void SchemeNameDialog::resetSchemeNameToDefault()
{
    putText(m_schemeEdit, m_schemeNamePrefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm")));
}

void SchemeNameDialog::renewLabelTexts()
{
    m_schemeLabel->setText(tr("预设名称:"));
    m_configALabel->setText(tr("配置A名称(最多%1字)").arg(m_configNameMaxLength));
    m_configBLabel->setText(tr("配置B名称(最多%1字)").arg(m_configNameMaxLength));
}

// Keeps the first maximum characters, counted as QString counts them, in UTF-16 units: 45 with a
// limit of 40 lose the last 5. tooLongText must contain %1 for the limit.
void SchemeNameDialog::cutToLength(QLineEdit *field, int maximum, const QString &tooLongText)
{
    if (maximum <= 0 || field->text().size() <= maximum)
        return;
    {
        // Called from the textChanged handler, setText would otherwise enter that handler again
        // and announce one edit twice. The inner block ends the blocking as soon as the text is
        // replaced.
        const QSignalBlocker blocker(field);
        field->setText(field->text().left(maximum));
        field->setCursorPosition(maximum);
    }
    // Hidden fields, and all fields before the dialog is shown, are cut without a tooltip.
    if (field->isVisible())
        QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), tooLongText.arg(maximum), field);
}

void SchemeNameDialog::alert(const QString &message, QLineEdit *field)
{
    AlertboxDialog box(this);
    box.setObjectName(QStringLiteral("myAlert"));
    box.setTitle(tr("提示"));
    box.setMessage(message);
    // Blocks until the box is closed; only then does the focus go to the field at fault.
    box.exec();
    field->setFocus();
}

void SchemeNameDialog::submit()
{
    const QString scheme = m_schemeEdit->text().trimmed();
    const QString configA = m_configAEdit->text().trimmed();
    const QString configB = m_configBEdit->text().trimmed();

    // Each failed check returns at once, so the user sees one message at a time, in the order
    // scheme, A, B.
    if (scheme.isEmpty())
        return alert(tr("预设名称不能为空"), m_schemeEdit);
    // The scheme name becomes its file name in the scheme folder, so anything a file name
    // cannot hold, or that would lead out of the folder, is refused here.
    if (!Quarnel::isUsableSchemeName(scheme))
        return alert(tr("预设名称不能包含 \\ / : * ? \" < > | 字符"), m_schemeEdit);
    // The names of A and B come from the constructor or the setters, not from typing, as their
    // fields are hidden.
    if (configA.isEmpty())
        return alert(tr("配置A名称不能为空"), m_configAEdit);
    if (configB.isEmpty())
        return alert(tr("配置B名称不能为空"), m_configBEdit);

    // Written back before accept(), so that whoever reads the names after the dialog closes gets
    // the trimmed form. Names without outer blanks raise no signal here.
    putText(m_schemeEdit, scheme);
    putText(m_configAEdit, configA);
    putText(m_configBEdit, configB);
    accept();
}
