#pragma once

#include "Quarnel/ConfigScheme.h"

#include <QMap>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

// What the console keeps between commands, shared by every sound-card page: the fixed channel
// tables, the mirror of the card's status, the buttons' selection maps, the link maps, the mixer
// balance weights, the meter values and the four configurations. Plain data; the GUI thread owns it.
struct SoundCardState
{
    // Fills the channel tables and gives every member its start value; appDir roots the
    // configurations' storage folders.
    explicit SoundCardState(const QString &appDir = QString());

    // Channel tables (faces L = 0, R = 1): strip * 2 + face, mixer tab * 14 + position * 2 + face.
    QVector<int> m_input_channel_ids;
    QVector<int> m_input_mute_channel_ids;
    QVector<int> m_input_link_channel_ids;
    QVector<int> m_loopback_channel_ids;
    QVector<int> m_loopback_link_channel_ids;
    QVector<int> m_output_channel_ids;
    QVector<int> m_mixer_ratio_channel_ids;
    QVector<int> m_mixer_mute_channel_ids;
    QVector<int> m_mixer_volume_channel_ids;
    QVector<int> m_mixer_pr_channel_ids;
    QVector<int> m_mixer_solo_channel_ids;
    QVector<int> m_mixer_link_channel_ids;

    // Byte index of the card's status data -> that byte, as last read or told.
    QMap<int, int> m_map_A9_device_status;

    // Selection maps: key strip (mixer: tab * 7 + position) -> 1 selected, 0 not.
    QMap<int, int> m_map_input_48v_statusS;
    QMap<int, int> m_map_input_inst_statusS;
    QMap<int, int> m_map_input_pr_statusS;
    QMap<int, int> m_map_input_auto_statusS;
    QMap<int, int> m_map_input_solo_statusL;
    QMap<int, int> m_map_input_solo_statusR;
    QMap<int, int> m_map_input_solo_statusS;
    QMap<int, int> m_map_input_mute_statusL;
    QMap<int, int> m_map_input_mute_statusR;
    QMap<int, int> m_map_input_mute_statusS;
    QMap<int, int> m_map_input_link_status;
    QMap<int, int> m_map_output_link_status;
    QMap<int, int> m_map_output_mute_statusS;
    QMap<int, int> m_map_output_gain_status;
    QMap<int, int> m_map_output_spdif_status;
    QMap<int, int> m_map_loopback_link_status;
    QMap<int, int> m_map_loopback_mute_statusS;
    QMap<int, int> m_map_mixer_link_status;
    QMap<int, int> m_map_mixer_pr_statusL;
    QMap<int, int> m_map_mixer_pr_statusR;
    QMap<int, int> m_map_mixer_pr_statusS;
    QMap<int, int> m_map_mixer_solo_statusL;
    QMap<int, int> m_map_mixer_solo_statusR;
    QMap<int, int> m_map_mixer_solo_statusS;
    QMap<int, int> m_map_mixer_mute_statusL;
    QMap<int, int> m_map_mixer_mute_statusR;
    QMap<int, int> m_map_mixer_mute_statusS;

    // Input strip -> R gain minus L gain as last set by hand.
    QMap<int, int> m_map_input_gain_offset;

    // Mixer balance weights (Q25), index = mixer position.
    QVector<int> m_vec_mixer_left_gainL;
    QVector<int> m_vec_mixer_left_gainR;
    QVector<int> m_vec_mixer_right_gainL;
    QVector<int> m_vec_mixer_right_gainR;

    // The last meter report: raw levels and their dB values by slot.
    QMap<int, quint32> m_map_meter_raw_levels;
    QMap<int, double> m_map_meter_levels;

    QStringList m_list_source_names;
    QMap<int, QMap<int, int>> m_map_source_group_ids;

    Quarnel::ConfigScheme curr_use_config_scheme;
    Quarnel::Config curr_use_worksp_config;
    Quarnel::Config curr_device_config;
    Quarnel::Config m_default_config;
    // The card's own stored configurations A and B as read at its connection; none where the read failed.
    std::array<std::optional<Quarnel::Config>, 2> m_card_stored_configs;

    // The listed schemes, their files (same index, each inside the scheme folder) and the current one (-1: none).
    QVector<Quarnel::ConfigScheme> m_config_schemes;
    QStringList m_config_scheme_paths;
    int m_curr_scheme_index = -1;
};
