#pragma once

#include "PropertyBag.h"
#include "qzlLinkwell.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

// The hidden window that holds the messaging control. Loading it creates a
// new control; unloading it discards that control for good (it is closed,
// cut off from its host and deleted once control returns to the event
// loop). A control is never reused: every connection, reconnection and
// system check gets a fresh one.
//
// The window passes on the events of its current control only, so a
// discarded control can never deliver a late message to the console.
class frmLinkwell : public QObject
{
    Q_OBJECT

public:
    explicit frmLinkwell(QObject* parent = nullptr);
    ~frmLinkwell() override;

    // Loads the window: discards any control it still holds, creates a new
    // one with the window's stored properties and returns it.
    qzlLinkwell* load();
    // Unloads the window: the control is closed and discarded. Safe to call
    // when nothing is loaded.
    void unload();

    // The current control (qzlLinkwell1); null when the window is not loaded.
    qzlLinkwell* control() const { return m_control.data(); }
    bool isLoaded() const { return !m_control.isNull(); }
    // How many controls this window has created.
    int controlsCreated() const { return m_created; }

    // The window's store of the control's stored properties.
    MemoryPropertyBag& properties() { return m_properties; }

signals:
    // From the current control.
    void IncomingMessage(const QStringList& message);
    void Disconnected();
    void DataArrival(const QByteArray& SocketData);
    void DecodeError(qint64 number, const QString& source, const QString& description);
    // A new control was loaded (null: the window was unloaded).
    void controlChanged(qzlLinkwell* control);

private:
    void discard();

    QPointer<qzlLinkwell> m_control;
    MemoryPropertyBag m_properties;
    int m_created = 0;
};
