-- The starting database of Vorlane.
--
-- The build writes this file's database into the program folder when no
-- database is there (tools/mkdb.cpp, run by the starting_database target; it
-- never replaces an existing file); the program itself never makes one. It holds the base tables with the columns they were first made
-- with, the agg types and the base report list. Everything later (the
-- registration tables, the settings, the version stamp, the columns added
-- since, the two newer report rows) is added by the upgrade chain at the
-- first start, exactly as it is added to an older file: a new file and an
-- upgraded one end the same. The equipment table is already in its current
-- layout. The full layout, with every column the chain adds, is described
-- in src/db/catalog.cpp; the tests check this script against it.
--
-- Conventions, the same in every table:
--   * Declared types carry the kind and size: GUID (record key text
--     "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"), TEXT(n), TEXT (long text),
--     SMALLINT (Integer), INTEGER (Long), SINGLE, DOUBLE, BOOLEAN, DATETIME,
--     INTEGER PRIMARY KEY AUTOINCREMENT.
--   * Text and key columns compare and sort without regard to case
--     (COLLATE NOCASE), and a sized text refuses a longer value (CHECK).
--   * Booleans are 0/1, never null, default 0; TRUE and FALSE work in SQL.
--   * Dates are ISO text, "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", so that
--     they order and compare as dates.
--   * Keys the database assigns (Org, Region, Range, Shoot, Agg, ComboAgg,
--     Equipment) default to a new key made from randomblob; a given key is
--     kept.
--   * Index names start with their table's name: SQLite's index names are
--     global.
--   * Foreign keys are turned on at every open; without them no cascade runs.
--
-- Relations. Every relation refuses a child row without its parent and
-- deletes the children with the parent (ON DELETE CASCADE); keys never
-- change, so nothing cascades updates.
--   Shoot -> Agg, Agg -> Matches, Shoot -> ComboAgg, ComboAgg -> ComboAgg_Agg,
--   ComboAgg -> Equipment: the program deletes the parent row alone.
--   Agg -> ComboAgg_Agg: an agg removed from a shoot leaves the combination
--     aggs it belonged to.
--   Shooter -> Shooter_Org, Shooter -> Matches, Shooter -> Equipment: a
--     deleted shooter takes his memberships, registrations and equipment
--     with him (the shooter editor deletes his Shooter and ShooterAddress
--     rows and leaves the rest to these relations).
--   Org -> Region: an organisation's regions go with it.
--   The registration tables (made by the upgrade chain) add Shoot and
--     Shooter -> CashOption, Shoot -> Team, TeamType -> Team,
--     Team -> TeamShooter and Shooter -> TeamShooter.
-- No relation refuses a delete: no window offers to delete a row that
-- another must keep.
-- No relation at all, on purpose:
--   Shooter_Org -> Org / Region and Shoot -> Org / Region / Range: a shoot
--     file carries memberships, and names organisations, that it does not
--     contain; such relations would make those imports fail. Deleting an
--     organisation, region or range leaves the shoots and memberships that
--     name it.
--   Shooter -> ShooterAddress: the two rows are written and deleted together
--     by the shooter editor.
--   AggType -> Agg: agg types are never deleted, and a shoot file may bring
--     its aggs before their types.
--   Report work tables: they are refilled whole and nothing refers to them.
--
-- Matches, ComboAgg_Agg and Shooter_Org have a primary key over their two
-- keys: a shooter has one score row per agg, an agg is a member of a
-- combination agg once, a shooter belongs to an organisation once.

PRAGMA foreign_keys = ON;

-- Org
CREATE TABLE Org (
  gOrgKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY DEFAULT ('{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}') CHECK (length(gOrgKey) <= 38),
  Abbrev TEXT(10) COLLATE NOCASE CHECK (length(Abbrev) <= 10),
  OrgName TEXT(50) COLLATE NOCASE CHECK (length(OrgName) <= 50),
  Address1 TEXT(50) COLLATE NOCASE CHECK (length(Address1) <= 50),
  Address2 TEXT(50) COLLATE NOCASE CHECK (length(Address2) <= 50),
  City TEXT(50) COLLATE NOCASE CHECK (length(City) <= 50),
  State TEXT(20) COLLATE NOCASE CHECK (length(State) <= 20),
  Zip TEXT(15) COLLATE NOCASE CHECK (length(Zip) <= 15),
  Phone TEXT(25) COLLATE NOCASE CHECK (length(Phone) <= 25),
  Fax TEXT(25) COLLATE NOCASE CHECK (length(Fax) <= 25),
  Email TEXT(100) COLLATE NOCASE CHECK (length(Email) <= 100),
  Website TEXT(255) COLLATE NOCASE CHECK (length(Website) <= 255)
);

-- Region
CREATE TABLE Region (
  gRegionKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY DEFAULT ('{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}') CHECK (length(gRegionKey) <= 38),
  gOrgKey GUID COLLATE NOCASE CHECK (length(gOrgKey) <= 38),
  RegionCode TEXT(10) COLLATE NOCASE CHECK (length(RegionCode) <= 10),
  RegionName TEXT(30) COLLATE NOCASE CHECK (length(RegionName) <= 30),
  Description TEXT(50) COLLATE NOCASE CHECK (length(Description) <= 50),
  CONSTRAINT OrgRegionRelation FOREIGN KEY (gOrgKey) REFERENCES Org (gOrgKey) ON DELETE CASCADE
);
CREATE INDEX Region_gOrgKey ON Region (gOrgKey);

-- Range
CREATE TABLE Range (
  gRangeKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY DEFAULT ('{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}') CHECK (length(gRangeKey) <= 38),
  RangeName TEXT(50) COLLATE NOCASE CHECK (length(RangeName) <= 50),
  Contact TEXT(50) COLLATE NOCASE CHECK (length(Contact) <= 50),
  Address1 TEXT(50) COLLATE NOCASE CHECK (length(Address1) <= 50),
  Address2 TEXT(50) COLLATE NOCASE CHECK (length(Address2) <= 50),
  City TEXT(50) COLLATE NOCASE CHECK (length(City) <= 50),
  State TEXT(20) COLLATE NOCASE CHECK (length(State) <= 20),
  Zip TEXT(15) COLLATE NOCASE CHECK (length(Zip) <= 15),
  Phone TEXT(25) COLLATE NOCASE CHECK (length(Phone) <= 25),
  Fax TEXT(25) COLLATE NOCASE CHECK (length(Fax) <= 25),
  Email TEXT(100) COLLATE NOCASE CHECK (length(Email) <= 100),
  Website TEXT(255) COLLATE NOCASE CHECK (length(Website) <= 255),
  Benches SMALLINT,
  Description TEXT(255) COLLATE NOCASE CHECK (length(Description) <= 255),
  Directions TEXT COLLATE NOCASE,
  LiabilityDisclaimer TEXT COLLATE NOCASE,
  IdNo TEXT(20) COLLATE NOCASE CHECK (length(IdNo) <= 20)
);

-- Shooter
CREATE TABLE Shooter (
  gShooterKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(gShooterKey) <= 38),
  LastName TEXT(50) COLLATE NOCASE NOT NULL CHECK (length(LastName) <= 50),
  FirstName TEXT(50) COLLATE NOCASE CHECK (length(FirstName) <= 50),
  MiddleName TEXT(50) COLLATE NOCASE CHECK (length(MiddleName) <= 50),
  Suffix TEXT(10) COLLATE NOCASE CHECK (length(Suffix) <= 10),
  NickName TEXT(50) COLLATE NOCASE CHECK (length(NickName) <= 50),
  FullName TEXT(200) COLLATE NOCASE CHECK (length(FullName) <= 200)
);
CREATE INDEX Shooter_LastName ON Shooter (LastName);

-- ShooterAddress
CREATE TABLE ShooterAddress (
  gShooterKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(gShooterKey) <= 38),
  Company TEXT(50) COLLATE NOCASE CHECK (length(Company) <= 50),
  Address1 TEXT(50) COLLATE NOCASE CHECK (length(Address1) <= 50),
  Address2 TEXT(50) COLLATE NOCASE CHECK (length(Address2) <= 50),
  City TEXT(50) COLLATE NOCASE CHECK (length(City) <= 50),
  State TEXT(20) COLLATE NOCASE CHECK (length(State) <= 20),
  Zip TEXT(15) COLLATE NOCASE CHECK (length(Zip) <= 15),
  HomePhone TEXT(25) COLLATE NOCASE CHECK (length(HomePhone) <= 25),
  WorkPhone TEXT(25) COLLATE NOCASE CHECK (length(WorkPhone) <= 25),
  Email TEXT(100) COLLATE NOCASE CHECK (length(Email) <= 100)
);

-- Shooter_Org
CREATE TABLE Shooter_Org (
  gShooterKey GUID COLLATE NOCASE NOT NULL CHECK (length(gShooterKey) <= 38),
  gOrgKey GUID COLLATE NOCASE NOT NULL CHECK (length(gOrgKey) <= 38),
  gRegionKey GUID COLLATE NOCASE CHECK (length(gRegionKey) <= 38),
  IdNo TEXT(20) COLLATE NOCASE CHECK (length(IdNo) <= 20),
  MemberType TEXT(20) COLLATE NOCASE CHECK (length(MemberType) <= 20),
  ExpirationDate DATETIME CHECK (ExpirationDate IS NULL OR ExpirationDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'),
  PRIMARY KEY (gShooterKey, gOrgKey),
  CONSTRAINT ShooterShooterOrgRelation FOREIGN KEY (gShooterKey) REFERENCES Shooter (gShooterKey) ON DELETE CASCADE
);
CREATE INDEX Shooter_Org_gOrgKey ON Shooter_Org (gOrgKey);

-- AggType
CREATE TABLE AggType (
  gAggTypeKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(gAggTypeKey) <= 38),
  Abbrev TEXT(10) COLLATE NOCASE CHECK (length(Abbrev) <= 10),
  Description TEXT(50) COLLATE NOCASE CHECK (length(Description) <= 50),
  Distance SMALLINT,
  Shots SMALLINT
);

-- Shoot
CREATE TABLE Shoot (
  gShootKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY DEFAULT ('{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}') CHECK (length(gShootKey) <= 38),
  ShootName TEXT(50) COLLATE NOCASE CHECK (length(ShootName) <= 50),
  gRangeKey GUID COLLATE NOCASE CHECK (length(gRangeKey) <= 38),
  gOrgKey GUID COLLATE NOCASE CHECK (length(gOrgKey) <= 38),
  gRegionKey GUID COLLATE NOCASE CHECK (length(gRegionKey) <= 38),
  Units SMALLINT,
  StartDate DATETIME CHECK (StartDate IS NULL OR StartDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'),
  EndDate DATETIME CHECK (EndDate IS NULL OR EndDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'),
  Benches SMALLINT
);

-- Agg
CREATE TABLE Agg (
  gAggKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY DEFAULT ('{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}') CHECK (length(gAggKey) <= 38),
  gShootKey GUID COLLATE NOCASE NOT NULL CHECK (length(gShootKey) <= 38),
  gAggTypeKey GUID COLLATE NOCASE CHECK (length(gAggTypeKey) <= 38),
  AggDate DATETIME CHECK (AggDate IS NULL OR AggDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'),
  MatchCount SMALLINT,
  Warmup BOOLEAN NOT NULL DEFAULT 0 CHECK (Warmup IN (0, 1)),
  CONSTRAINT ShootAggRelation FOREIGN KEY (gShootKey) REFERENCES Shoot (gShootKey) ON DELETE CASCADE
);
CREATE INDEX Agg_gShootKey ON Agg (gShootKey);

-- ComboAgg
CREATE TABLE ComboAgg (
  gComboAggKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY DEFAULT ('{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}') CHECK (length(gComboAggKey) <= 38),
  gShootKey GUID COLLATE NOCASE NOT NULL CHECK (length(gShootKey) <= 38),
  Name TEXT(50) COLLATE NOCASE CHECK (length(Name) <= 50),
  CONSTRAINT ShootComboAggRelation FOREIGN KEY (gShootKey) REFERENCES Shoot (gShootKey) ON DELETE CASCADE
);
CREATE INDEX ComboAgg_gShootKey ON ComboAgg (gShootKey);

-- ComboAgg_Agg
CREATE TABLE ComboAgg_Agg (
  gComboAggKey GUID COLLATE NOCASE NOT NULL CHECK (length(gComboAggKey) <= 38),
  gAggKey GUID COLLATE NOCASE NOT NULL CHECK (length(gAggKey) <= 38),
  PRIMARY KEY (gComboAggKey, gAggKey),
  CONSTRAINT ComboAggComboAggAggRelation FOREIGN KEY (gComboAggKey) REFERENCES ComboAgg (gComboAggKey) ON DELETE CASCADE,
  CONSTRAINT AggComboAggAggRelation FOREIGN KEY (gAggKey) REFERENCES Agg (gAggKey) ON DELETE CASCADE
);
CREATE INDEX ComboAgg_Agg_gAggKey ON ComboAgg_Agg (gAggKey);

-- Matches
CREATE TABLE Matches (
  gAggKey GUID COLLATE NOCASE NOT NULL CHECK (length(gAggKey) <= 38),
  gShooterKey GUID COLLATE NOCASE NOT NULL CHECK (length(gShooterKey) <= 38),
  CompetitorNumber SMALLINT DEFAULT 0,
  FlagRotation SMALLINT DEFAULT 0,
  Match0 DOUBLE,
  Match1 DOUBLE,
  Match2 DOUBLE,
  Match3 DOUBLE,
  Match4 DOUBLE,
  Match5 DOUBLE,
  Match6 DOUBLE,
  Match7 DOUBLE,
  Match8 DOUBLE,
  Agg DOUBLE DEFAULT 0,
  DQ BOOLEAN NOT NULL DEFAULT 0 CHECK (DQ IN (0, 1)),
  "Exclude" BOOLEAN NOT NULL DEFAULT 0 CHECK ("Exclude" IN (0, 1)),
  PRIMARY KEY (gAggKey, gShooterKey),
  CONSTRAINT AggMatchesRelation FOREIGN KEY (gAggKey) REFERENCES Agg (gAggKey) ON DELETE CASCADE,
  CONSTRAINT ShooterMatchesRelation FOREIGN KEY (gShooterKey) REFERENCES Shooter (gShooterKey) ON DELETE CASCADE
);
CREATE INDEX Matches_gShooterKey ON Matches (gShooterKey);

-- Equipment
CREATE TABLE Equipment (
  gEquipmentKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY DEFAULT ('{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}') CHECK (length(gEquipmentKey) <= 38),
  gShooterKey GUID COLLATE NOCASE CHECK (length(gShooterKey) <= 38),
  gComboAggKey GUID COLLATE NOCASE CHECK (length(gComboAggKey) <= 38),
  "Action" TEXT(25) COLLATE NOCASE CHECK (length("Action") <= 25),
  Caliber TEXT(10) COLLATE NOCASE CHECK (length(Caliber) <= 10),
  Barrel TEXT(20) COLLATE NOCASE CHECK (length(Barrel) <= 20),
  Smith TEXT(25) COLLATE NOCASE CHECK (length(Smith) <= 25),
  Stock TEXT(20) COLLATE NOCASE CHECK (length(Stock) <= 20),
  Stocker TEXT(20) COLLATE NOCASE CHECK (length(Stocker) <= 20),
  Blt_Wgt TEXT(25) COLLATE NOCASE CHECK (length(Blt_Wgt) <= 25),
  Pwdr_Wgt TEXT(25) COLLATE NOCASE CHECK (length(Pwdr_Wgt) <= 25),
  Scope_Pwr TEXT(25) COLLATE NOCASE CHECK (length(Scope_Pwr) <= 25),
  Primer TEXT(15) COLLATE NOCASE CHECK (length(Primer) <= 15),
  "Case" TEXT(15) COLLATE NOCASE CHECK (length("Case") <= 15),
  Tuner TEXT(20) COLLATE NOCASE CHECK (length(Tuner) <= 20),
  "Trigger" TEXT(20) COLLATE NOCASE CHECK (length("Trigger") <= 20),
  CONSTRAINT ComboAggEquipmentRelation FOREIGN KEY (gComboAggKey) REFERENCES ComboAgg (gComboAggKey) ON DELETE CASCADE,
  CONSTRAINT ShooterEquipmentRelation FOREIGN KEY (gShooterKey) REFERENCES Shooter (gShooterKey) ON DELETE CASCADE
);
CREATE INDEX Equipment_gComboAggKey ON Equipment (gComboAggKey);
CREATE INDEX Equipment_gShooterKey ON Equipment (gShooterKey);

-- Report
CREATE TABLE Report (
  gReportKey GUID COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(gReportKey) <= 38),
  Description TEXT(100) COLLATE NOCASE CHECK (length(Description) <= 100),
  FileName TEXT(255) COLLATE NOCASE CHECK (length(FileName) <= 255)
);

-- MatchRankReport
CREATE TABLE MatchRankReport (
  RecId INTEGER PRIMARY KEY AUTOINCREMENT,
  OrgName TEXT(255) COLLATE NOCASE CHECK (length(OrgName) <= 255),
  RegionName TEXT(255) COLLATE NOCASE CHECK (length(RegionName) <= 255),
  RangeNameCityState TEXT(255) COLLATE NOCASE CHECK (length(RangeNameCityState) <= 255),
  ShootName TEXT(255) COLLATE NOCASE CHECK (length(ShootName) <= 255),
  AggDescription TEXT(255) COLLATE NOCASE CHECK (length(AggDescription) <= 255),
  AggDate DATETIME CHECK (AggDate IS NULL OR AggDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'),
  DQ BOOLEAN NOT NULL DEFAULT 0 CHECK (DQ IN (0, 1)),
  CompetitorNumber SMALLINT,
  ShooterName TEXT(255) COLLATE NOCASE CHECK (length(ShooterName) <= 255),
  Match0 DOUBLE,
  Match1 DOUBLE,
  Match2 DOUBLE,
  Match3 DOUBLE,
  Match4 DOUBLE,
  Match5 DOUBLE,
  Match6 DOUBLE,
  Match7 DOUBLE,
  Match8 DOUBLE,
  Agg DOUBLE
);

-- ComboAggReport
CREATE TABLE ComboAggReport (
  RecId INTEGER PRIMARY KEY AUTOINCREMENT,
  gShootKey GUID COLLATE NOCASE CHECK (length(gShootKey) <= 38),
  gComboAggKey GUID COLLATE NOCASE CHECK (length(gComboAggKey) <= 38),
  ComboAggName TEXT(255) COLLATE NOCASE CHECK (length(ComboAggName) <= 255),
  gShooterKey GUID COLLATE NOCASE CHECK (length(gShooterKey) <= 38),
  ShooterName TEXT(255) COLLATE NOCASE CHECK (length(ShooterName) <= 255),
  Agg1 DOUBLE,
  AggAbbrev1 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev1) <= 255),
  Agg2 DOUBLE,
  AggAbbrev2 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev2) <= 255),
  Agg3 DOUBLE,
  AggAbbrev3 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev3) <= 255),
  Agg4 DOUBLE,
  AggAbbrev4 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev4) <= 255),
  Agg5 DOUBLE,
  AggAbbrev5 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev5) <= 255),
  Agg6 DOUBLE,
  AggAbbrev6 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev6) <= 255),
  Agg7 DOUBLE,
  AggAbbrev7 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev7) <= 255),
  Agg8 DOUBLE,
  AggAbbrev8 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev8) <= 255),
  Agg9 DOUBLE,
  AggAbbrev9 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev9) <= 255),
  Agg10 DOUBLE,
  AggAbbrev10 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev10) <= 255),
  Agg11 DOUBLE,
  AggAbbrev11 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev11) <= 255),
  Agg12 DOUBLE,
  AggAbbrev12 TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev12) <= 255),
  GrandAgg DOUBLE,
  "Rank" SMALLINT,
  ShootName TEXT(255) COLLATE NOCASE CHECK (length(ShootName) <= 255),
  OrgName TEXT(255) COLLATE NOCASE CHECK (length(OrgName) <= 255),
  RegionName TEXT(255) COLLATE NOCASE CHECK (length(RegionName) <= 255),
  RangeNameCityState TEXT(255) COLLATE NOCASE CHECK (length(RangeNameCityState) <= 255),
  ShootDateRange TEXT(255) COLLATE NOCASE CHECK (length(ShootDateRange) <= 255)
);

-- CompetitorListReport
CREATE TABLE CompetitorListReport (
  OrgName TEXT(255) COLLATE NOCASE CHECK (length(OrgName) <= 255),
  RegionName TEXT(255) COLLATE NOCASE CHECK (length(RegionName) <= 255),
  RangeNameCityState TEXT(255) COLLATE NOCASE CHECK (length(RangeNameCityState) <= 255),
  ShootName TEXT(255) COLLATE NOCASE CHECK (length(ShootName) <= 255),
  AggAbbrev TEXT(255) COLLATE NOCASE CHECK (length(AggAbbrev) <= 255),
  AggDescription TEXT(255) COLLATE NOCASE CHECK (length(AggDescription) <= 255),
  AggDate DATETIME CHECK (AggDate IS NULL OR AggDate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'),
  CompetitorNumber SMALLINT,
  ShooterName TEXT(255) COLLATE NOCASE CHECK (length(ShooterName) <= 255)
);

-- MailingLabels
CREATE TABLE MailingLabels (
  ShooterName TEXT(255) COLLATE NOCASE CHECK (length(ShooterName) <= 255),
  Company TEXT(255) COLLATE NOCASE CHECK (length(Company) <= 255),
  Address1 TEXT(255) COLLATE NOCASE CHECK (length(Address1) <= 255),
  Address2 TEXT(255) COLLATE NOCASE CHECK (length(Address2) <= 255),
  CityStateZip TEXT(255) COLLATE NOCASE CHECK (length(CityStateZip) <= 255),
  LastName TEXT(255) COLLATE NOCASE CHECK (length(LastName) <= 255),
  FirstName TEXT(255) COLLATE NOCASE CHECK (length(FirstName) <= 255),
  Zip TEXT(255) COLLATE NOCASE CHECK (length(Zip) <= 255)
);

-- TargetLabels
CREATE TABLE TargetLabels (
  "Label" TEXT(255) COLLATE NOCASE CHECK (length("Label") <= 255),
  ShootName TEXT(255) COLLATE NOCASE CHECK (length(ShootName) <= 255)
);

-- SOY
CREATE TABLE SOY (
  gShooterKey GUID COLLATE NOCASE CHECK (length(gShooterKey) <= 38),
  ShooterName TEXT(255) COLLATE NOCASE CHECK (length(ShooterName) <= 255),
  Points SMALLINT,
  "Rank" SMALLINT
);

-- Agg types: light varmint, heavy varmint, sporter and unlimited at 100, 200
-- and 300 yards, five shots each.
INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES
  ('{7A6A7F38-6A2D-459C-9E85-9CD7DB4318C3}', 'LV100', 'Light Varmint 100 Yard', 100, 5),
  ('{422D344B-9865-414A-B574-53695AF8C9AB}', 'LV200', 'Light Varmint 200 Yard', 200, 5),
  ('{F90D86B4-F874-4061-ABB6-CBA3512756D0}', 'LV300', 'Light Varmint 300 Yard', 300, 5),
  ('{C83565F9-02ED-48B3-A101-1C9AE5E2FF50}', 'HV100', 'Heavy Varmint 100 Yard', 100, 5),
  ('{4D31A8D0-963A-45C2-9A20-4BCC289EFA0E}', 'HV200', 'Heavy Varmint 200 Yard', 200, 5),
  ('{44977FB3-7398-4E2D-9D5E-C404487D3303}', 'HV300', 'Heavy Varmint 300 Yard', 300, 5),
  ('{FFD59CF1-C51F-4A8F-A9D6-558913366DC7}', 'SP100', 'Sporter 100 Yard', 100, 5),
  ('{2F8C9B59-EBD2-45F6-AFDF-A1DEB695C0F5}', 'SP200', 'Sporter 200 Yard', 200, 5),
  ('{D16B16FC-39F4-4605-B644-446C4E164FBF}', 'SP300', 'Sporter 300 Yard', 300, 5),
  ('{2753F98B-EDC6-4763-A14B-063DC80B2C7C}', 'UL100', 'Unlimited 100 Yard', 100, 5),
  ('{F70022BD-1698-4767-9390-FE59EC44CC80}', 'UL200', 'Unlimited 200 Yard', 200, 5),
  ('{0BB2962A-0289-4B77-83C3-AD750BF4C3C0}', 'UL300', 'Unlimited 300 Yard', 300, 5);

-- The base reports. The report window chooses what to prepare by the
-- upper-cased description; the templates are looked up in the program folder.
INSERT INTO Report (gReportKey, Description, FileName) VALUES
  ('{967B952E-DB16-44B6-82BA-B4204D47F3A1}', 'Combination Agg Report by Rank', 'ComboAggByRank.rpt'),
  ('{769DDA5A-C463-474C-8BB8-4769CE69E130}', 'Combination Agg Report by Name', 'ComboAggByName.rpt'),
  ('{8D5AF0D2-9636-41EC-88D7-5540B20ACE3C}', 'Competitor Listing by Competitor Number', 'CompetitorListByCompNo.rpt'),
  ('{A26368C1-8384-47F2-90BA-9F1EC2A4A31C}', 'Competitor Listing by Name', 'CompetitorListByName.rpt'),
  ('{6D457FB7-F440-4C53-9A7E-5EE63DC0CC3A}', 'Mailing Labels (Avery 5160 2-5/8 x 1-3 Across)', 'MailingLabels.rpt'),
  ('{2FF2BA03-ACE1-40EC-A06A-C7D9969AE35D}', 'Flag Sharing Signup List', 'FlagSharingSignup.rpt');
