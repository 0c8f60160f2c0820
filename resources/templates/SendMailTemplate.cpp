#include "resources/templates/SendMailIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

// The picture mail: server and sender (read-only until double-clicked), recipients, subject and the body.
const DialogTemplate& SendMailTemplate()
{
    // clang-format off
    static const DialogTemplate t{
        SendMailIds::Template, "Invia immagini in e-mail", Units::DialogUnits, 260, 200, "MS Sans Serif", 8,
        {
            {-1, ControlKind::Text, 7, 10, 50, 8, "Server:"},
            {SendMailIds::Server, ControlKind::Edit, 60, 7, 193, 14, "", ReadOnly},
            {-1, ControlKind::Text, 7, 28, 50, 8, "Mittente:"},
            {SendMailIds::Sender, ControlKind::Edit, 60, 25, 193, 14, "", ReadOnly},
            {-1, ControlKind::Text, 7, 46, 50, 8, "Destinatario:"},
            {SendMailIds::Recipients, ControlKind::Edit, 60, 43, 193, 14, ""},
            {-1, ControlKind::Text, 7, 64, 50, 8, "Oggetto:"},
            {SendMailIds::Subject, ControlKind::Edit, 60, 61, 193, 14, ""},
            {SendMailIds::Body, ControlKind::Edit, 7, 81, 246, 90, "", MultiLine | VScroll | WantReturn},
            {SendMailIds::Send, ControlKind::PushButton, 145, 179, 50, 14, "Invia", Default},
            {SendMailIds::Cancel, ControlKind::PushButton, 203, 179, 50, 14, "Annulla"},
        }};
    // clang-format on
    return t;
}

} // namespace fp::res
