#pragma once

#include <QByteArray>
#include <QString>

// The store made by the program of schema version 1 (tests/fixtures), on either engine.
namespace AlmacenV1
{
// A file of the fixtures folder.
QString Fixtura(const QString& nombre);
// The version-1 store copied into carpeta as nombre (owner-only), its path; antiguo gives its
// form made before the columns had sizes and before the search index.
QString CopiarArchivo(const QString& carpeta, bool antiguo = false,
                      const QString& nombre = QStringLiteral("valtiner.db"));
// The same store made in the empty database at direccion, as version 1 keeps it there.
void CargarServidor(const QString& direccion);
// The store at ruta (a file or an address): rows and a sum of each table of version 1, of
// the columns version 1 made; both engines give alike for the same values.
QByteArray Sumas(const QString& ruta);
// The same of the version-1 store as it is in the fixtures.
QByteArray SumasV1();
} // namespace AlmacenV1
