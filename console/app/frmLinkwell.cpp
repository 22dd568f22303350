#include "frmLinkwell.h"

frmLinkwell::frmLinkwell(QObject* parent) : QObject(parent) {}

frmLinkwell::~frmLinkwell()
{
    // The window goes away with its control; nothing may call it afterwards.
    if (m_control) {
        disconnect(m_control, nullptr, this, nullptr);
        m_control->DisconnectFromServer();
        delete m_control.data();
    }
}

qzlLinkwell* frmLinkwell::load()
{
    discard();
    auto* control = new qzlLinkwell(this);
    control->setPropertyStore(&m_properties);
    control->ReadProperties(m_properties);
    ++m_created;
    m_control = control;
    connect(control, &qzlLinkwell::IncomingMessage, this, &frmLinkwell::IncomingMessage);
    connect(control, &qzlLinkwell::Disconnected, this, &frmLinkwell::Disconnected);
    connect(control, &qzlLinkwell::DataArrival, this, &frmLinkwell::DataArrival);
    connect(control, &qzlLinkwell::DecodeError, this, &frmLinkwell::DecodeError);
    emit controlChanged(control);
    return control;
}

void frmLinkwell::unload()
{
    if (!m_control)
        return;
    discard();
    emit controlChanged(nullptr);
}

void frmLinkwell::discard()
{
    if (!m_control)
        return;
    qzlLinkwell* control = m_control.data();
    m_control.clear();
    disconnect(control, nullptr, this, nullptr);
    control->setPropertyStore(nullptr);
    control->DisconnectFromServer();
    // A call of the control may still be on the stack (a command waiting
    // for its reply): it is deleted once control is back in the event loop.
    control->deleteLater();
}
