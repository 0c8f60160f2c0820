/*
 * Looks texts up by number in one constant map; an unknown number gives an empty string.
 */
#include "resources/StringTable.h"

#include <map>

namespace {

// The map is built on the first call, so a lookup made while other globals are being initialised
// finds it complete.
const std::map<UINT, const char*>& Table()
{
    // Entries 115 and 116 hold printf placeholders, so a reworded text must keep their number,
    // types and order. Entries 9135 to 9140 end in a comma and a space so that they read on into
    // 9141.
    static const std::map<UINT, const char*> table = {
        {102, "Foto Piazza"},
        {106, "Foto Piazza"},
        {107, "SI"},
        {108, "NO"},
        {110, "Normale"},
        {111, "ALTA"},
        {112, "Accodata"},
        {113, "In stampa"},
        {114, "In pausa"},
        {115, "Recupero del rullino %s dell'operatore %s riuscito con successo\nNumero foto importate: %d"},
        {116, "Impossibile recuperare il rullino %s dell'operatore %s."},
        {119, "Confermi l'azzeramento del contatore?"},
        {121, "Stampa avviata"},
        {125, "Si desidera salvare le modifiche effettuate?"},
        {9102, "Formato immagine non supportato"},
        {9103, "Nessuna stampante selezionata\nProcedere alla ricerca automatica ?"},
        {9105, "Stampante non disponibile o impossibile connettersi"},
        {9135, "Sportello aperto, "},
        {9136, "Carta non presente, "},
        {9137, "Ribbon non presente, "},
        {9138, "Carta terminata, "},
        {9139, "Ribbon terminato, "},
        {9140, "Carta inceppata, "},
        {9141, "verificare. Si desidera riprovare ?"},
        {9142, "Errore in stampa"},
    };
    return table;
}

} // namespace

std::string LoadStringResource(UINT id)
{
    auto it = Table().find(id);
    return it == Table().end() ? std::string() : std::string(it->second);
}
