#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

class TConexion;

// A fresh store in a temporary folder, opened on its own connection, for one test.
class AlmacenPrueba
{
public:
    AlmacenPrueba();
    ~AlmacenPrueba();
    QString Ruta() const { return m_ruta; }
    QString Carpeta() const { return m_dir.path(); }
    TConexion& Conexion() { return *m_conexion; }
    // Runs a statement on the store; fails the test on error (throws ErrorOperacion).
    void Ejecutar(const QString& sql, const QVariantList& valores = {});
    QVariant Valor(const QString& sql, const QVariantList& valores = {});
    // Adds an employee with the given number, CURP and second CURP; returns IdEmpleado.
    qlonglong AgregarEmpleado(const QString& numEmp, const QString& curp,
                              const QString& curp2 = QString(), const QString& nombres = QString(),
                              const QString& apaterno = QString(),
                              const QString& amaterno = QString());
    // Header values whose nine as-stored fields add up to 52 characters (Cve_entidad "009",
    // TipoPago "01").
    void LlenarEncabezado();
    // The export mark of every employee in IdEmpleado order, "1" set and "0" clear.
    QString Elegidos();

private:
    QTemporaryDir m_dir;
    QString m_ruta;
    std::unique_ptr<TConexion> m_conexion;
};
