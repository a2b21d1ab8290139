/*
 * Tests e-mail addresses and their endings by text alone, with no network lookup.
 * IsValidEmailAddress builds on HasControlCharacters and HasValidEmailEnding, which tries the two
 * upper-case ending lists through inList before falling back to the general top-level-domain
 * shape. IsSendableAddress adds the ASCII-only and mailbox-character rules on top of a valid
 * address.
 */
#include "exchange/mailaddress.h"

#include <QStringList>

namespace vl::mail {

namespace {

// Each entry is "." and its letters.
const QString kGenericEndings = QStringLiteral(".COM.EDU.GOV.NET.BIZ.ORG.TV");
const QString kCountryEndings = QStringLiteral(
    ".AF.AL.DZ.AS.AD.AO.AI.AQ.AG.AP.AR.AM.AW.AU.AT.AZ.BS.BH.BD.BB.BY.BE.BZ.BJ.BM.BT.BO.BA.BW.BV.BR.IO.BN.BG.BF"
    ".MM.BI.KH.CM.CA.CV.KY.CF.TD.CL.CN.CX.CC.CO.KM.CG.CD.CK.CR.CI.HR.CU.CY.CZ.DK.DJ.DM.DO.TP.EC.EG.SV.GQ.ER.EE"
    ".ET.FK.FO.FJ.FI.CS.SU.FR.FX.GF.PF.TF.GA.GM.GE.DE.GH.GI.GB.GR.GL.GD.GP.GU.GT.GN.GW.GY.HT.HM.HN.HK.HU.IS.IN"
    ".ID.IR.IQ.IE.IL.IT.JM.JP.JO.KZ.KE.KI.KW.KG.LA.LV.LB.LS.LR.LY.LI.LT.LU.MO.MK.MG.MW.MY.MV.ML.MT.MH.MQ.MR.MU"
    ".YT.MX.FM.MD.MC.MN.MS.MA.MZ.NA.NR.NP.NL.AN.NT.NC.NZ.NI.NE.NG.NU.NF.KP.MP.NO.OM.PK.PW.PA.PG.PY.PE.PH.PN.PL"
    ".PT.PR.QA.RE.RO.RU.RW.GS.SH.KN.LC.PM.ST.VC.SM.SA.SN.SC.SL.SG.SK.SI.SB.SO.ZA.KR.ES.LK.SD.SR.SJ.SZ.SE.CH.SY"
    ".TJ.TW.TZ.TH.TG.TK.TO.TT.TN.TR.TM.TC.TV.UG.UA.AE.UK.US.UY.UM.UZ.VU.VA.VE.VN.VG.VI.WF.WS.EH.YE.YU.ZR.ZM.ZW");

// Every entry begins with ".", so only the end of a match needs checking. Example: ".CO" in the
// generic list is found at 0, but "M" follows, so the search resumes at 1, finds nothing and
// answers false.
bool inList(const QString& list, const QString& entry)
{
    // Whole entries only: the entry must be followed by the next "." or the
    // end of the list.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = list.indexOf(entry, from);
        if (at < 0)
            return false;
        const qsizetype end = at + entry.size();
        if (end == list.size() || list.at(end) == QLatin1Char('.'))
            return true;
        from = at + 1;
    }
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// A top-level domain as the root zone names them: 2 to 63 letters, or an
// internationalised one in its ASCII form ("xn--" and letters, digits and
// inner hyphens), at most 63 characters.
bool isTopLevelDomain(const QString& name)
{
    if (name.size() < 2 || name.size() > 63)
        return false;
    if (name.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive)) {
        // A bare "xn--", or one that ends in a hyphen, is refused; the loop below checks only what
        // follows the prefix.
        if (name.size() == 4 || name.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : QStringView(name).mid(4))
            if (!isAsciiLetter(c) && !c.isDigit() && c != QLatin1Char('-'))
                return false;
        return true;
    }
    for (const QChar c : name)
        if (!isAsciiLetter(c))
            return false;
    return true;
}

} // namespace

bool HasValidEmailEnding(const QString& ending)
{
    // Example: "com" becomes ".COM" and is found in the generic list; "co.uk" becomes ".CO.UK",
    // and its second "." refuses it.
    QString e = ending.toUpper();
    if (!e.startsWith(QLatin1Char('.')))
        e.prepend(QLatin1Char('.'));
    // "." alone or an ending holding a further "." is never one entry.
    if (e.size() < 2 || e.indexOf(QLatin1Char('.'), 1) >= 0)
        return false;
    return inList(kGenericEndings, e) || inList(kCountryEndings, e) || isTopLevelDomain(e.mid(1));
}

bool HasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        // Each UTF-16 unit is tested on its own.
        const ushort u = c.unicode();
        if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

bool IsValidEmailAddress(const QString& address)
{
    if (address.isEmpty() || HasControlCharacters(address))
        return false;
    if (address.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at == 0 || at == address.size() - 1)
        return false;
    // The last "." of the whole address is used, so "a.b@cd" yields "b@cd", which is no valid
    // ending.
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || !HasValidEmailEnding(address.mid(dot + 1)))
        return false;
    return address.size() >= 6;
}

bool IsSendableAddress(const QString& address)
{
    if (!IsValidEmailAddress(address))
        return false;
    static const QString kBreaking = QStringLiteral("<>()[],;:\\\" ");
    for (const QChar c : address)
        if (c.unicode() > 126 || kBreaking.contains(c))
            return false;
    return true;
}

} // namespace vl::mail
