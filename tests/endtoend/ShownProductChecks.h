#pragma once

#include "DemoRig.h"
#include "EndToEndKit.h"
#include "TestHelpers.h"

#include <QPixmap>
#include <QStringList>
#include <functional>
#include <memory>

class DevicePages;
class EqModel;
class SoundEffectPages;

namespace EndToEnd {

// The demo as scripts/demo.sh starts it, on screen, with its five products listed.
class DemoWindow
{
public:
    DemoWindow();
    ~DemoWindow();
    DemoWindow(const DemoWindow &) = delete;
    DemoWindow &operator=(const DemoWindow &) = delete;

    // The rig started, then the step (the cloud's data set up before any product asks), then the window.
    bool open(const std::function<void()> &beforeWindow = {});
    // The demo's account logged in through the login window; false when it did not come.
    bool logIn();
    // The program started again over the same store and folders, as a restart after a language change leaves
    // them, and every product but those left out connected again; false when they did not come.
    bool restart(const QList<DemoRig::Product> &leftOut = {});
    // The window goes, what the test listens to on it first, and the products are pulled out.
    void close();

    MainWindow &window() const { return *m_window; }
    DevicePages &pages() const;
    SoundEffectPages &effects() const;
    DemoRig &rig() { return m_rig; }
    RecordingNotices &notices() { return *m_notices; }
    // The context for a test's handlers on the window: they go before it does, at a restart too.
    QObject &listeners() const { return m_listeners.context(); }

private:
    CleanState m_state;
    QByteArray m_line;
    TestHelpers::ScopedWorkDir m_data;
    std::shared_ptr<RecordingNotices> m_notices = std::make_shared<RecordingNotices>();
    WindowListeners m_listeners { m_notices };
    DemoRig m_rig;
    PatientCloud m_patientCloud;
    std::unique_ptr<MainWindow> m_window;

    bool openWindow(const QList<DemoRig::Product> &leftOut = {});
};

// What the demo window shows of its current product, checked against what each of the demo's products should
// show. Every mismatch is noted with the step's name and the walk goes on, so that one run lists every step
// that shows something else.
class ShownProductChecks
{
public:
    explicit ShownProductChecks(DemoWindow &demo);

    // One data row per product, in the int column "product", named by the format with the product's name.
    static void addProductRows(const char *format);
    static QString productId(int product);
    static QString productName(int product);
    // The product now current, as DemoRig::Product; -1 for none.
    int shownProduct() const;

    // Makes the product current through the home page's product menu, or the menu of the page the shown product
    // has, opened as a user opens it.
    void choose(int product, bool home);
    // What the product holds of its EQ, as the simulated device keeps it; empty for a product without one.
    QByteArray eqState(int product);
    // Family, record, side bar, captions and pictures of every page, home card, firmware page, status checker,
    // the EQ editor's curve menus and bands show the product and only it.
    void verifyShows(int product, const QString &step);
    // A gain typed into the first band row on the sound-effect page reaches the product and no other.
    void editFirstGain(int product, const QString &step);
    // Nothing reached the products other than `product` since the rig's counts were cleared.
    void verifyNothingSentBut(int product, const QString &step);

    // Lists the mismatches as warnings; true when there were none.
    bool passed() const;
    int mismatchCount() const { return m_mismatches.size(); }

private:
    void note(const QString &step, const QString &what, const QString &actual, const QString &expected);
    void verifyPictures(int product, const QString &step);
    void verifyFirmwarePage(int product, const QString &step);
    // The EQ editor's product-curve menu lists the product's own curves, and its picker names one of them or
    // none and is enabled as the product has it; the target menu lists each curve once.
    void verifyCurveMenus(int product, const QString &step);
    // The product-curve picker names the model's stored curve exactly when the EQ editor and the home card draw
    // the EQ on it.
    void verifyDrawnCurveIsNamed(const QString &step);
    EqModel deviceEq(int product) const;
    void verifyEditorShowsTheDevice(int product, const QString &step);

    DemoWindow &m_demo;
    QPixmap m_pictures[DemoRig::ProductCount];
    QStringList m_mismatches;
};

} // namespace EndToEnd
