#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class QWidget;

namespace TestHelpers {

// A fresh temporary folder made the working directory for the life of the object, so code
// that writes beside itself (the database file, downloads) stays inside the test.
class ScopedWorkDir
{
public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir &) = delete;
    ScopedWorkDir &operator=(const ScopedWorkDir &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Processes events until the condition holds or the time-out passes (longer under the address sanitizer); true
// when it held.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Processes events until the widget's window is exposed; true when it is. Qt Test's wait sleeps 10 ms before it
// looks again, this one looks again as soon as the events are processed.
bool waitExposed(QWidget *widget, int timeoutMs = 5000);

// Renders a widget (shown offscreen) into an image at its current size.
QImage render(QWidget *widget);

// The largest difference in any colour channel between two images of the same size (256 for sizes that
// differ), for comparing pictures that antialiasing may round differently.
int largestChannelDifference(const QImage &a, const QImage &b);

// Writes a picture of the widget into the build folder's "looks" folder for a person to look at.
QString saveLook(QWidget *widget, const QString &name);
// The same for a picture taken otherwise, such as of the screen.
QString saveLook(const QImage &image, const QString &name);

// Path of a fixture below tests/data, or below the folder HALVORIS_TEST_DATA names.
QString dataPath(const QString &relative);

// The whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);

// Copies the files below a folder into another one at the same places (a fixture tree into a temporary
// folder that a test changes); true when every file was copied.
bool copyTree(const QString &from, const QString &to);

} // namespace TestHelpers
