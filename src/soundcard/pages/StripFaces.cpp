/*
 * Keeps swapped-out strip faces until the page goes and carries a pair's two switch flags over to
 * its stereo face.
 */
#include "StripFaces.h"

#include "IconCache.h"
#include "SoundCardControlStyle.h"

#include <QAbstractButton>
#include <QIcon>

StripFaces::~StripFaces()
{
    for (const QPointer<QWidget> &face : qAsConst(m_faces)) {
        // The QPointer is null once a face was deleted elsewhere, and a face with a parent is
        // deleted by that parent.
        if (face && !face->parent())
            delete face.data();
    }
}

void StripFaces::mergeSwitchIntoStereo(QAbstractButton *left, QAbstractButton *right, QWidget *stereo, int leftFlag,
                                       int rightFlag, QMap<int, int> &stereoFlags, int key)
{
    const bool both = leftFlag == 1 && rightFlag == 1;
    // Flags 1 and 0 click left only; 1 and 1 click nothing, so both sides stay on.
    if (!both) {
        if (leftFlag == 1)
            left->click();
        if (rightFlag == 1)
            right->click();
    }
    SoundCardControlStyle::syncButtonSelectedState(stereo, both, stereoFlags, key);
}

void StripFaces::setPrIcon(QAbstractButton *button, int flag)
{
    button->setIcon(
        IconCache::icon(flag == 1 ? QStringLiteral(":/icons/halvoris_res_icon/SoundCard/ic_soundcard_pr_white.png")
                                  : QStringLiteral(":/icons/halvoris_res_icon/SoundCard/ic_soundcard_pr_gray.png")));
}
