/*
 * Keeps a record of what was said for each device and mirrors the record of the named one into the
 * page's widgets. A setter writes the record first and touches a widget only while the page exists
 * and names that device. Naming another device replays its whole record, so what was said in the
 * background appears then. The page is held by a QPointer, which turns null when the page is
 * destroyed; records can still be changed after that.
 */
#include "FirmwarePageDisplay.h"

#include "FirmwareUpgradePage.h"
#include "RoundedProgressBar.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <iterator>

FirmwarePageDisplay::FirmwarePageDisplay(FirmwareUpgradePage *page)
    : m_page(page)
{
}

// The kind leads the key so that equal texts of different kinds stay apart: kind value 1 at node
// COM3 gives "1 COM3".
QString FirmwarePageDisplay::keyOf(const FirmwareTarget &device)
{
    return QString::number(device.kind) + QLatin1Char(' ')
        + (device.isWaitingDevice() ? device.node : device.productKey);
}

// Looks up without creating a record. The pointer leads into the hash, so use it before anything
// is added or removed.
const FirmwarePageDisplay::Said *FirmwarePageDisplay::find(const FirmwareTarget &device) const
{
    const auto it = m_said.constFind(keyOf(device));
    return it == m_said.cend() ? nullptr : &*it;
}

// Creates a default record for a device not seen before. Don't hold the reference across another
// insertion or removal.
FirmwarePageDisplay::Said &FirmwarePageDisplay::edit(const FirmwareTarget &device)
{
    return m_said[keyOf(device)];
}

void FirmwarePageDisplay::name(const FirmwareTarget &device)
{
    m_named = device;
    showNamed();
}

void FirmwarePageDisplay::showNamed()
{
    if (!m_page)
        return;
    const Said *said = find(m_named);
    // Stands in for a missing record, giving empty texts, icon 0 and a hidden bar at 0 of 100. It
    // is declared outside the if because said points to it until the end.
    const Said none;
    if (!said)
        said = &none;
    m_page->showDevicePicture(said->picture);
    m_page->deviceNameLabel()->setText(said->name);
    m_page->currentVersionLabel()->setText(said->currentVersion);
    m_page->newestVersionLabel()->setText(said->newestVersion);
    m_page->showState(said->line, said->icon);
    RoundedProgressBar *bar = m_page->progressBar();
    bar->setMaximum(int(said->progressMaximum));
    bar->setValue(int(said->progress));
    bar->setVisible(said->progressShown);
}

void FirmwarePageDisplay::setIdentity(const FirmwareTarget &device, const QPixmap &picture, const QString &name)
{
    Said &said = edit(device);
    said.picture = picture;
    said.name = name;
    if (m_page && names(device)) {
        m_page->showDevicePicture(picture);
        m_page->deviceNameLabel()->setText(name);
    }
}

void FirmwarePageDisplay::setCurrentVersion(const FirmwareTarget &device, const QString &version)
{
    edit(device).currentVersion = version;
    if (m_page && names(device))
        m_page->currentVersionLabel()->setText(version);
}

void FirmwarePageDisplay::setNewestVersion(const FirmwareTarget &device, const QString &version)
{
    edit(device).newestVersion = version;
    if (m_page && names(device))
        m_page->newestVersionLabel()->setText(version);
}

void FirmwarePageDisplay::forgetSaid(const FirmwareTarget &device)
{
    // Overwrites the record in place, so the line's kind returns to Plain and the progress to 0 of
    // 100 as well.
    Said &said = edit(device);
    Said fresh;
    fresh.picture = said.picture;
    fresh.name = said.name;
    said = fresh;
    if (names(device))
        showNamed();
}

void FirmwarePageDisplay::forget(const FirmwareTarget &device)
{
    m_said.remove(keyOf(device));
    // The device stays named, but with its record gone the card is drawn from the defaults.
    if (names(device))
        showNamed();
}

void FirmwarePageDisplay::forgetWaitingDevicesBut(FirmwareTarget::Kind kind, const QStringList &nodes)
{
    // An empty node leaves just the kind and the space, so cutting "1 " off "1 COM3" yields the
    // node. The space also keeps kind 1 from matching a key that starts with 12. An empty node
    // list clears the whole kind.
    const QString prefix = keyOf(FirmwareTarget::waiting(kind, QString()));
    for (auto it = m_said.begin(); it != m_said.end();) {
        const bool gone = it.key().startsWith(prefix) && !nodes.contains(it.key().mid(prefix.size()));
        // erase() already returns the following entry, so the iterator advances by hand only when
        // the record stays.
        it = gone ? m_said.erase(it) : std::next(it);
    }
    if (m_named.kind == kind && !nodes.contains(m_named.node))
        showNamed();
}

void FirmwarePageDisplay::say(const FirmwareTarget &device, const QString &line, int icon, Line kind)
{
    Said &said = edit(device);
    said.line = line;
    said.icon = icon;
    said.kind = kind;
    if (m_page && names(device))
        m_page->showState(line, icon);
}

QString FirmwarePageDisplay::line(const FirmwareTarget &device) const
{
    const Said *said = find(device);
    return said ? said->line : QString();
}

int FirmwarePageDisplay::icon(const FirmwareTarget &device) const
{
    const Said *said = find(device);
    return said ? said->icon : 0;
}

FirmwarePageDisplay::Line FirmwarePageDisplay::lineKind(const FirmwareTarget &device) const
{
    const Said *said = find(device);
    return said ? said->kind : Line::Plain;
}

void FirmwarePageDisplay::markLine(const FirmwareTarget &device, Line kind)
{
    // Uses find() and not edit(), so marking a device nothing was said of creates no record. The
    // kind is not drawn, hence no widget write.
    const auto it = m_said.find(keyOf(device));
    if (it != m_said.end())
        it->kind = kind;
}

void FirmwarePageDisplay::withdraw(const FirmwareTarget &device, Line kind)
{
    const Said *said = find(device);
    // A line of another kind is left alone. Going through say() with its default also resets the
    // kind to Plain.
    if (said && said->kind == kind && !said->line.isEmpty())
        say(device, QString(), FirmwareUpgradePage::NoIcon);
}

void FirmwarePageDisplay::showProgress(const FirmwareTarget &device, qlonglong value, qlonglong maximum)
{
    // Recorded even while another device is named, so a run at 40 of 100 shows its bar when the
    // page turns to it.
    Said &said = edit(device);
    said.progressShown = true;
    said.progress = value;
    said.progressMaximum = maximum;
    if (m_page && names(device)) {
        m_page->progressBar()->setMaximum(int(maximum));
        m_page->progressBar()->setValue(int(value));
        m_page->progressBar()->show();
    }
}

void FirmwarePageDisplay::hideProgress(const FirmwareTarget &device)
{
    Said &said = edit(device);
    // The maximum is kept; the next showProgress() sets it again along with the value.
    said.progressShown = false;
    said.progress = 0;
    if (m_page && names(device))
        m_page->progressBar()->hide();
}

void FirmwarePageDisplay::setPressable(bool pressable)
{
    if (m_page)
        m_page->upgradeButton()->setEnabled(pressable);
}

void FirmwarePageDisplay::setModesEnabled(bool enabled)
{
    if (m_page)
        m_page->modeList()->setEnabled(enabled);
}

void FirmwarePageDisplay::repaintWindow()
{
    // repaint() draws immediately, whereas update() would wait for the event loop, which a
    // blocking caller does not reach.
    if (m_page)
        m_page->window()->repaint();
}
