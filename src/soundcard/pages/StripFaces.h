#pragma once

#include <QList>
#include <QMap>
#include <QPointer>

class QAbstractButton;
class QWidget;

// What the pages' stereo strips share: the faces that a link or unlink takes out of the layout
// (kept alive, parentless, for the next swap and deleted with the page), the merge of a switch
// into the S face and the phase-reverse icon.
class StripFaces
{
public:
    StripFaces() = default;
    StripFaces(const StripFaces &) = delete;
    StripFaces &operator=(const StripFaces &) = delete;
    // Deletes the kept faces that are out of every layout; the others go with their page.
    ~StripFaces();

    void keep(QWidget *face) { m_faces.append(face); }

    // Before a pair shows its S face: a side that is on while the other is off is clicked, so its
    // own operation switches it off on the card; the S face shows on only when both sides were on.
    static void mergeSwitchIntoStereo(QAbstractButton *left, QAbstractButton *right, QWidget *stereo, int leftFlag,
                                      int rightFlag, QMap<int, int> &stereoFlags, int key);
    static void setPrIcon(QAbstractButton *button, int flag);

private:
    QList<QPointer<QWidget>> m_faces;
};
