#pragma once

#include "linkwell_global.h"

#include <QStringList>

// One outstanding command, tracked until its reply arrives.
class QZLINKWELL4_EXPORT clsCmdTrack
{
public:
    clsCmdTrack() = default;
    explicit clsCmdTrack(qint32 trackId) : m_trackId(trackId) {}

    // The command's track id, 1 to 63,999.
    qint32 TrackID() const { return m_trackId; }
    void setTrackID(qint32 id) { m_trackId = id; }

    // False when created; set by the decoding pass when the reply arrives.
    bool Complete() const { return m_complete; }
    void setComplete(bool complete) { m_complete = complete; }

    // The reply's fields without the track id, indexed from 0 (Info()[0] is
    // reply field 1).
    const QStringList& Info() const { return m_info; }
    void setInfo(QStringList info) { m_info = std::move(info); }

private:
    qint32 m_trackId = 0;
    bool m_complete = false;
    QStringList m_info;
};
