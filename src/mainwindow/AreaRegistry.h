#pragma once

#include "CloudPort.h"
#include "DevicePagesPort.h"
#include "FeatureArea.h"
#include "FirmwarePort.h"
#include "SoundCardPort.h"
#include "SoundEffectPort.h"

#include <memory>
#include <type_traits>
#include <vector>

// The window's feature areas, in the order they were added, and the ports they answer. An area that
// derives from a port answers it (a later one takes the port over); the window's set-up must leave no port
// unanswered.
class AreaRegistry
{
public:
    template<typename Area> Area *add(std::unique_ptr<Area> area)
    {
        static_assert(std::is_base_of<FeatureArea, Area>::value, "an area implements FeatureArea");
        Area *raw = area.get();
        answer<DevicePagesPort>(raw, m_devicePages);
        answer<SoundEffectPort>(raw, m_soundEffect);
        answer<SoundCardPort>(raw, m_soundCard);
        answer<CloudPort>(raw, m_cloud);
        answer<FirmwarePort>(raw, m_firmware);
        m_areas.push_back(std::move(area));
        return raw;
    }

    const std::vector<std::unique_ptr<FeatureArea>> &areas() const { return m_areas; }
    void clear() { m_areas.clear(); }

    // The name of a port no area answers; empty when every port is answered.
    const char *unansweredPort() const
    {
        if (!m_devicePages)
            return "DevicePagesPort";
        if (!m_soundEffect)
            return "SoundEffectPort";
        if (!m_soundCard)
            return "SoundCardPort";
        if (!m_cloud)
            return "CloudPort";
        return m_firmware ? "" : "FirmwarePort";
    }

    DevicePagesPort &devicePages() { return *m_devicePages; }
    SoundEffectPort &soundEffect() { return *m_soundEffect; }
    SoundCardPort &soundCard() { return *m_soundCard; }
    CloudPort &cloud() { return *m_cloud; }
    FirmwarePort &firmware() { return *m_firmware; }

private:
    template<typename Port, typename Area> static void answer(Area *area, Port *&slot)
    {
        if constexpr (std::is_base_of<Port, Area>::value)
            slot = area;
        else
            Q_UNUSED(area)
    }

    std::vector<std::unique_ptr<FeatureArea>> m_areas;
    DevicePagesPort *m_devicePages = nullptr;
    SoundEffectPort *m_soundEffect = nullptr;
    SoundCardPort *m_soundCard = nullptr;
    CloudPort *m_cloud = nullptr;
    FirmwarePort *m_firmware = nullptr;
};
