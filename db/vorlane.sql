-- The starting database of Vorlane.
PRAGMA foreign_keys = ON;

CREATE TABLE DBVersion (
  DbVersion TEXT(20) COLLATE NOCASE NOT NULL CHECK (length(DbVersion) <= 20)
);

CREATE TABLE Shoot (
  gShootKey TEXT(38) COLLATE NOCASE NOT NULL PRIMARY KEY,
  ShootName TEXT(50) COLLATE NOCASE
);
