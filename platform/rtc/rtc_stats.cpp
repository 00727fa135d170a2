/*
 * Flattens a webrtcbin statistics reply, a structure whose fields are themselves structures, into
 * a list of reports. The outer loop makes one report for each nested structure that has a
 * statistics type, and the inner loop copies its plain fields into the report's map. Fields that
 * cannot be converted are left out without failing the rest.
 */
#include "platform/rtc/rtc_stats.h"

#include <gst/webrtc/webrtc.h>

namespace velmarine::rtc {

using channels::ChannelMap;
using channels::ChannelValue;

namespace {

QString typeName(GstWebRTCStatsType type)
{
    switch (type) {
    case GST_WEBRTC_STATS_CODEC:
        return QStringLiteral("codec");
    case GST_WEBRTC_STATS_INBOUND_RTP:
        return QStringLiteral("inbound-rtp");
    case GST_WEBRTC_STATS_OUTBOUND_RTP:
        return QStringLiteral("outbound-rtp");
    case GST_WEBRTC_STATS_REMOTE_INBOUND_RTP:
        return QStringLiteral("remote-inbound-rtp");
    case GST_WEBRTC_STATS_REMOTE_OUTBOUND_RTP:
        return QStringLiteral("remote-outbound-rtp");
    case GST_WEBRTC_STATS_CSRC:
        return QStringLiteral("csrc");
    case GST_WEBRTC_STATS_PEER_CONNECTION:
        return QStringLiteral("peer-connection");
    case GST_WEBRTC_STATS_DATA_CHANNEL:
        return QStringLiteral("data-channel");
    case GST_WEBRTC_STATS_STREAM:
        return QStringLiteral("stream");
    case GST_WEBRTC_STATS_TRANSPORT:
        return QStringLiteral("transport");
    case GST_WEBRTC_STATS_CANDIDATE_PAIR:
        return QStringLiteral("candidate-pair");
    case GST_WEBRTC_STATS_LOCAL_CANDIDATE:
        return QStringLiteral("local-candidate");
    case GST_WEBRTC_STATS_REMOTE_CANDIDATE:
        return QStringLiteral("remote-candidate");
    case GST_WEBRTC_STATS_CERTIFICATE:
        return QStringLiteral("certificate");
    }
    // A type number outside the cases above still yields a report, labelled "unknown", instead of
    // being dropped.
    return QStringLiteral("unknown");
}

// Plain values only; the nested gst-* structures have no browser counterpart.
std::optional<ChannelValue> toValue(const GValue *v)
{
    // Compares the exact GType, so enum fields and nested structures match no case and end in the
    // default.
    switch (G_VALUE_TYPE(v)) {
    case G_TYPE_BOOLEAN:
        return ChannelValue(bool(g_value_get_boolean(v)));
    case G_TYPE_INT:
        return ChannelValue(std::int64_t(g_value_get_int(v)));
    case G_TYPE_UINT:
        // Widened to 64 bits first, so 4294967295 stays positive.
        return ChannelValue(std::int64_t(g_value_get_uint(v)));
    case G_TYPE_INT64:
        return ChannelValue(std::int64_t(g_value_get_int64(v)));
    case G_TYPE_UINT64:
        return ChannelValue(std::int64_t(g_value_get_uint64(v)));
    case G_TYPE_DOUBLE:
        return ChannelValue(g_value_get_double(v));
    case G_TYPE_STRING:
        // A null string becomes a null QString, so the field is still present, with an empty text.
        return ChannelValue(QString::fromUtf8(g_value_get_string(v)));
    default:
        return std::nullopt;
    }
}

}  // namespace

std::vector<RtcStatsReport> statsFromStructure(const GstStructure *reply)
{
    std::vector<RtcStatsReport> reports;
    // No reply gives an empty list, the same result as a reply without usable entries.
    if (!reply)
        return reports;
    const int n = gst_structure_n_fields(reply);
    for (int i = 0; i < n; ++i) {
        const gchar *name = gst_structure_nth_field_name(reply, i);
        const GValue *value = gst_structure_get_value(reply, name);
        if (!GST_VALUE_HOLDS_STRUCTURE(value))
            continue;
        // Borrowed from the reply, which must stay alive during the call; the names and strings
        // are copied into QStrings, so the reports may outlive it.
        const GstStructure *s = gst_value_get_structure(value);
        GstWebRTCStatsType type;
        // Fails when "type" is absent or holds another GType; the entry is then skipped, and the
        // variable is never read unset.
        if (!gst_structure_get(s, "type", GST_TYPE_WEBRTC_STATS_TYPE, &type, nullptr))
            continue;
        RtcStatsReport report;
        report.type = typeName(type);
        const gchar *id = gst_structure_get_string(s, "id");
        // An entry without its own id takes the name of its field in the reply, which is unique
        // there.
        report.id = QString::fromUtf8(id ? id : name);
        const int fields = gst_structure_n_fields(s);
        for (int f = 0; f < fields; ++f) {
            const gchar *field = gst_structure_nth_field_name(s, f);
            // These two already have their own members in the report, so the map holds only the
            // other fields.
            if (g_str_equal(field, "type") || g_str_equal(field, "id"))
                continue;
            // Only inbound reports lose this field; an outbound-rtp report keeps its "kind".
            if (type == GST_WEBRTC_STATS_INBOUND_RTP && g_str_equal(field, "kind"))
                continue;
            // An unsupported value leaves its key out of the map altogether, so readers must
            // expect missing keys.
            if (auto v = toValue(gst_structure_get_value(s, field)))
                report.values[QString::fromUtf8(field)] = *v;
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

}  // namespace velmarine::rtc
