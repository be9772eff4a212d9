#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class TConexion;
struct CambioFila;

// The audit log (Almacen::kTablaBitacora): when, who (Sesion::Quien), table, row, field, value
// before and after, for every change to employees, users, header values and periods, and one
// entry for each change of the export marks. The program only adds to it. A password's values
// are never written: they read kOculta.
class Bitacora
{
public:
    static const QString kOculta;

    // Makes every data set of the process ask the roles before it writes and record what it
    // changes here (VigilanteDatos). Done when a store is opened.
    static void Instalar();

    // One entry per field that changed, inside the caller's group. A change of Usuarios is
    // checked first: an unknown role, or no administrator left who can sign in, throws.
    static void Registrar(TConexion& base, const CambioFila& cambio);
    // One entry for a change of the marks: como says which ("Todos", "lista de CURP"...),
    // cambiadas how many marks it set or cleared.
    static void Marcas(TConexion& base, const QString& como, qint64 cambiadas);

    // How many employees are marked now.
    static qint64 ContarMarcas(TConexion& base);
    // The marks a load sets as it goes: counted when it starts and when it ends (or stops),
    // and recorded then as one entry.
    class MarcasDeCarga
    {
    public:
        MarcasDeCarga(TConexion& base, QString como);
        ~MarcasDeCarga();
        MarcasDeCarga(const MarcasDeCarga&) = delete;
        MarcasDeCarga& operator=(const MarcasDeCarga&) = delete;

    private:
        TConexion& m_base;
        QString m_como;
        qint64 m_antes = 0;
    };

    struct Entrada {
        QString fecha, quien, tabla, fila, campo, antes, despues;
    };
    // The entries oldest first, from the day desde on (every one for an invalid date).
    static void Recorrer(TConexion& base, const QDate& desde,
                         const std::function<void(const Entrada&)>& entrada);
};
