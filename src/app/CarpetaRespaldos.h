#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The folder of a store's own backups, what it holds and what is kept: the last ten, and
// the first of each month for a year. Knows files only; making and restoring a backup are
// Respaldos'.
class CarpetaRespaldos
{
public:
    // Below this many free bytes no backup is made.
    static constexpr qint64 kEspacioMinimo = 1000LL * 1000 * 1000;
    static constexpr int kUltimosGuardados = 10;

    struct Respaldo {
        QString ruta;
        QDateTime fecha;
        qint64 tamano = 0;
        int version = 0; // 0 when the file does not say
    };

    // The folder of the backups of the store at ruta (a file or a server's address): the one
    // valtiner.ini names ([respaldos] carpeta=..., relative to the ini's folder), else
    // "respaldos" beside the store file, or in the user's data folder for a server's store.
    // Throws ErrorOperacion for an ini that cannot be read.
    static QString De(const QString& ruta);
    // The path of a new backup of the store at ruta made at ahora:
    // "CARPETA/valtiner-AAAAMMDD-HHMMSS.db", with "-N" after the time when that is taken.
    static QString Nueva(const QString& carpeta, const QString& ruta, const QDateTime& ahora);
    // The backups in carpeta, newest first (by the time in their names).
    static QList<Respaldo> Listar(const QString& carpeta);
    // Of the backups given, those that are not kept at ahora.
    static QStringList Sobrantes(const QList<Respaldo>& respaldos, const QDateTime& ahora);
    // Free bytes where carpeta is (its nearest existing folder); tests give their own figure.
    static qint64 EspacioLibre(const QString& carpeta);
    static void FijarEspacioPrueba(std::function<qint64(const QString&)> espacio);

    // Whether the file at ruta is a sound store of this program: a store file (its
    // application id), that passes SQLite's quick check. Its schema version in version.
    // motivo, when not, says why in Spanish. Reads the file only; never one that a connection
    // of this process has open.
    static bool Revisar(const QString& ruta, int* version = nullptr, QString* motivo = nullptr);
    // The newest backup in carpeta that passes Revisar; empty ruta when none.
    static Respaldo UltimoSano(const QString& carpeta);
};
