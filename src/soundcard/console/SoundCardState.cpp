/*
 * Gives the shared console state its start values: channel tables from SoundCardChannelModel,
 * cleared link maps and weights, and configurations with default names and folders. Selection maps
 * not filled here start empty, and QMap::value reads a missing key as 0.
 */
#include "SoundCardState.h"

#include "SoundCardChannelModel.h"

namespace {

// The factor in the mixer key tab * 7 + position: tab 2, position 3 is key 17. It sizes both the
// weight vectors and the link map.
constexpr int MixerPositions = 7;

// The folders are plain concatenations: appDir "/app" gives "/app/ConfigScheme/".
void initConfig(Quarnel::Config &config, const QString &appDir)
{
    SoundCardChannelModel::initSoundCardChannelNames(config);
    config.settings.workspaceStorageDir = appDir + QStringLiteral("/ConfigScheme/");
    config.settings.upgradeFileFirmwarePath = appDir + QStringLiteral("/firmware/");
}

} // namespace

SoundCardState::SoundCardState(const QString &appDir)
    : m_input_channel_ids(SoundCardChannelModel::inputChannelIds())
    , m_input_mute_channel_ids(SoundCardChannelModel::inputMuteChannelIds())
    , m_input_link_channel_ids(SoundCardChannelModel::inputLinkChannelIds())
    , m_loopback_channel_ids(SoundCardChannelModel::loopbackChannelIds())
    , m_loopback_link_channel_ids(SoundCardChannelModel::loopbackLinkChannelIds())
    , m_output_channel_ids(SoundCardChannelModel::outputChannelIds())
    , m_mixer_ratio_channel_ids(SoundCardChannelModel::mixerRatioChannelIds())
    , m_mixer_mute_channel_ids(SoundCardChannelModel::mixerMuteChannelIds())
    , m_mixer_volume_channel_ids(SoundCardChannelModel::mixerVolumeChannelIds())
    , m_mixer_pr_channel_ids(SoundCardChannelModel::mixerPrChannelIds())
    , m_mixer_solo_channel_ids(SoundCardChannelModel::mixerSoloChannelIds())
    , m_mixer_link_channel_ids(SoundCardChannelModel::mixerLinkChannelIds())
    , m_vec_mixer_left_gainL(MixerPositions, 0)
    , m_vec_mixer_left_gainR(MixerPositions, 0)
    , m_vec_mixer_right_gainL(MixerPositions, 0)
    , m_vec_mixer_right_gainR(MixerPositions, 0)
    , m_list_source_names(SoundCardChannelModel::sourceNames())
    , m_map_source_group_ids(SoundCardChannelModel::sourceGroupIds())
{
    m_map_input_link_status = { { 0, 0 }, { 1, 0 }, { 2, 1 } }; // the OTG strip starts linked
    for (int key = 0; key < 5; ++key)
        m_map_output_link_status[key] = 0;
    for (int key = 0; key < 3; ++key)
        m_map_loopback_link_status[key] = 0;
    // Four tabs of seven positions, keys 0 to 27.
    for (int key = 0; key < 4 * MixerPositions; ++key)
        m_map_mixer_link_status[key] = 0;

    initConfig(m_default_config, appDir);
    initConfig(curr_device_config, appDir);
    initConfig(curr_use_config_scheme.configA, appDir);
    initConfig(curr_use_config_scheme.configB, appDir);
    // Copied after curr_device_config is initialised, so that the auto-save's baseline and the
    // device configuration start out equal and the difference between them is no unsaved change.
    curr_use_worksp_config = curr_device_config;
}
