#pragma once

#include <QByteArray>
#include <QString>

class QSqlDatabase;

// Text comparison of the store that folds the case of every letter, not only ASCII:
// LIKE is replaced on the connection, and pliegue(x) gives the folded form of a text
// for equality tests. Throws ErrorOperacion when the driver is not SQLite.
void RegistrarFuncionesTexto(QSqlDatabase& base);

