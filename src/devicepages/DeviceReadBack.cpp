/*
 * Copies the current settings of a connected device into labels, sliders and switches of one page.
 * Each reader asks the device for a value, converts the raw code to the page's own scale and hands
 * it to a small show helper, which updates the text and the matching control together. The helpers
 * hold no device logic, so differences in encoding between device families stay in the readers.
 * The page is held by reference and must outlive this object.
 */
#include "DeviceReadBack.h"

#include "DacDevicePage.h"
#include "DacPageRules.h"
#include "DacStatusDisplay.h"
#include "MirroredValue.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QDebug>
#include <QLabel>
#include <QSlider>

DeviceReadBack::DeviceReadBack(DacDevicePage &page)
    : m_page(page)
{
}

void DeviceReadBack::setBalance(int sliderValue, double labelValue)
{
    for (QSlider *slider : m_page.balanceSliders)
        MirroredValue::show(slider, sliderValue);
    for (QLabel *label : m_page.balanceLabels)
        label->setText(QString::number(labelValue, 'f', 1));
}

void DeviceReadBack::showOutputMode(int mode)
{
    m_page.settingValues[2]->setText(mode == 0 ? QStringLiteral("Class AB") : QStringLiteral("Class H"));
    MirroredValue::show(m_page.outputModeGroup, mode == 0 ? 0 : 1);
}

void DeviceReadBack::showFilter(int index)
{
    m_page.settingValues[1]->setText(DacStatusDisplay::filterName(index));
    // Only rows 0 to 4 have a button to mark; another index changes the text and leaves the group
    // as it was.
    if (index >= 0 && index < 5)
        MirroredValue::show(m_page.filterGroup, index);
}

void DeviceReadBack::showGain(int level)
{
    m_page.settingValues[0]->setText(level == 0 ? DacDevicePage::tr("低增益 2Vrms")
                                                : DacDevicePage::tr("高增益 4Vrms"));
    MirroredValue::show(m_page.gainGroup, level == 0 ? 0 : 1);
}

void DeviceReadBack::showLight(bool on)
{
    m_page.settingValues[3]->setText(on ? DacDevicePage::tr("开启") : DacDevicePage::tr("关闭"));
    MirroredValue::show(m_page.lightGroup, on ? 0 : 1);
}

void DeviceReadBack::showMicGain(int gain, bool allLabels)
{
    const QString text = QString::number(gain) + QStringLiteral("dB");
    m_page.adcValue->setText(text);
    MirroredValue::show(m_page.adcSlider, gain);
    // The register dongle passes false and so fills only the ADC label and slider.
    if (!allLabels)
        return;
    m_page.micGainValue->setText(text);
    m_page.settingValues[4]->setText(text);
    MirroredValue::show(m_page.micGainSlider, gain);
}

void DeviceReadBack::readDspSettings(Wendmoor2Hid &dongle)
{
    quint8 left = 0, right = 0;
    if (dongle.getChannelBalance(left, right) == 0) {
        // The louder-coded side gives the attenuation as its distance from 256, and its side gives
        // the sign. Left 250 and right 0 give 6, so the slider goes to 12 and the label to 6.0;
        // swapped, the slider goes to -12. Equal bytes give 0.
        const int attenuation = left > right ? 256 - left : left < right ? 256 - right : 0;
        const int sign = left >= right ? 1 : -1;
        setBalance(sign * 2 * attenuation, attenuation);
    }
    quint8 mode = 0;
    if (dongle.getDacOutputMode(mode) == 0)
        showOutputMode(mode);
    quint8 dre = 255;
    dongle.getDREMode(dre);
    MirroredValue::show(m_page.dreSwitch, dre == 0);
    quint8 code = 0;
    // Device codes count from 1 and page rows from 0: code 3 shows row 2. Code 0 also shows row 0.
    if (dongle.getFilterType(code) == 0)
        showFilter(code >= 1 ? code - 1 : 0);
    quint8 level = 0;
    dongle.getGainLevel(level);
    if (level <= 1)
        showGain(level);
    quint8 light = 0;
    dongle.getLedStatus(light);
    showLight(light == 1);
}

void DeviceReadBack::readDspMicGain(Wendmoor2Hid &dongle)
{
    qint8 gain = 0;
    if (dongle.getMicGain(gain) == 0)
        showMicGain(gain, true);
}

void DeviceReadBack::readRegisterDongle(GervaHid &dongle, bool enableDac)
{
    qint8 doubled = 0;
    // Half-dB steps, shown as whole dB toward zero.
    if (dongle.getMicGain(doubled) == 0)
        showMicGain(doubled / 2, false);
    if (enableDac)
        qDebug() << "GLOB_map_gerva_hid->setDacAllEnable(1) ret " << dongle.setDacAllEnable(1);
}

void DeviceReadBack::readDacAmp(DACAMPDevice &dac, quint16 productId, int &filterRow)
{
    filterRow = -1;
    quint8 volume = 0, left = 0, right = 0;
    if (dac.getVolumeAndBalance(volume, left, right) == 0) {
        const int step = m_volumes.stepForVolumeByte(0, volume);
        for (SlidableProgressBar *bar : m_page.volumeBars)
            MirroredValue::show(bar, step);
        // Here the bytes are used directly in half units: right 6 and left 0 give slider -6 and
        // label 3.0.
        const int balance = left > right ? left : left < right ? -right : 0;
        setBalance(balance, qAbs(balance) * 0.5);
    }
    quint8 version = 255;
    int result = -1;
    // Zero counts as no answer yet and is asked for again, up to five times with a pause of 50
    // before each try.
    for (int attempt = 0; attempt < 5; ++attempt) {
        dac.devicePause(50);
        result = dac.getFirmwareVer(version);
        qDebug() << " getFirmwareVer try_read_times " << attempt;
        if (version != 0)
            break;
    }
    const int minimum = DacPageRules::dreMinimumFirmware(productId);
    quint8 mode = 0, dre = 0;
    // 255 is the start value, so it is kept from passing as a very new firmware.
    if (minimum > 0 && version >= minimum && version != 255) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            result = dac.getDacOutputAndDREMode(mode, dre);
            qDebug() << attempt << " getDacOutputAndDREMode dacOutputmode [ " << mode << " ]"
                     << " dacDreMode [ " << dre << " ]";
            if (dre != 0)
                break;
        }
    }
    // The result is that of the last call made: the mode read if it ran, otherwise the firmware
    // read, in which case mode is still 0.
    if (result == 0) {
        showOutputMode(mode);
        if (dre != 0)
            MirroredValue::show(m_page.dreSwitch, false);
        else if (minimum > 0)
            MirroredValue::show(m_page.dreSwitch, version >= minimum);
    }
    quint8 filter = 0, level = 0, light = 0, depop = 0;
    if (dac.getFilterLevelLedDepop(filter, level, light, depop) == 0) {
        showFilter(filter);
        if (filter < 5)
            filterRow = filter;
        showGain(level);
        // In this reply 0 means the light is on, while the DSP dongle reports on as 1.
        showLight(light == 0);
    }
}
