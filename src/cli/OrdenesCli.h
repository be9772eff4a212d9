#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class TConexion;

// Wrong usage: exit code 2, nothing touched.
struct ErrorUso {
    QString mensaje;
};

// The arguments of one order: options with a value, flags, and the rest in order.
class Argumentos
{
public:
    Argumentos(const QStringList& args, const QStringList& conValor, const QStringList& banderas);
    bool Tiene(const QString& opcion) const
    {
        return m_banderas.contains(opcion) || m_valores.contains(opcion);
    }
    QString Valor(const QString& opcion) const { return m_valores.value(opcion); }
    QString Requerido(const QString& opcion) const;
    int Entero(const QString& opcion, int minimo, int maximo) const;
    const QStringList& Posicionales() const { return m_posicionales; }
    QString Posicional(int i, const QString& nombre) const;
    // AAAA-MM-DD; anything else is wrong usage.
    QDate Fecha(const QString& opcion) const;
    void MaximoPosicionales(int n) const;

private:
    QMap<QString, QString> m_valores;
    QStringList m_banderas;
    QStringList m_posicionales;
};

// What every order gets: the store path, the streams, and the store once opened.
class ContextoCli
{
public:
    ContextoCli(QString rutaBase, QTextStream& salida, QTextStream& errores);
    ~ContextoCli();
    TConexion& Base(); // opens the store on first use; throws ErrorOperacion
    QString RutaBase() const { return m_ruta; }
    QTextStream& salida;
    QTextStream& errores;
    std::function<QString(const QString& pregunta, bool confirmar)> LeerClave;

private:
    QString m_ruta;
    std::unique_ptr<TConexion> m_conexion;
};

using OrdenCli = std::function<void(ContextoCli&, const QStringList&)>;

class LibroExcel;
// The first sheet of a workbook, the one an import reads when none is named.
QString HojaPorOmision(const LibroExcel& libro);

// Orders by name; later subsystems add theirs here.
QMap<QString, OrdenCli>& OrdenesCli();
QString UsoCli();

// Runs one command line (without the program name); returns the exit code.
int EjecutarCli(const QStringList& args, QTextStream& salida, QTextStream& errores,
                std::function<QString(const QString&, bool)> leerClave);
