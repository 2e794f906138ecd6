/*
 * Maps each failure cause and each archive problem to a translated phrase through tr, one switch
 * each, with a shared fallback phrase for what no case returns.
 */
#include "FailureText.h"

QString FailureText::cause(KFailureCause cause) {
    switch (cause) {
    case KFailureCause::WrongPassword:
        return tr("密码错误");
    case KFailureCause::DamagedData:
        return tr("压缩包已损坏");
    case KFailureCause::NoSpace:
        return tr("磁盘空间不足");
    case KFailureCause::NoPermission:
        return tr("没有访问权限");
    case KFailureCause::MissingFile:
        return tr("文件不存在");
    case KFailureCause::LinkLoop:
        return tr("符号链接循环");
    case KFailureCause::UnsupportedMethod:
        return tr("不支持的压缩方法");
    case KFailureCause::UnsupportedEncryption:
        return tr("不支持这种加密方式，无法解压");
    case KFailureCause::Cancelled:
        return tr("已取消");
    // Unknown breaks out so it gets the same fallback phrase as a value outside the enumeration.
    case KFailureCause::Unknown:
        break;
    }
    return tr("原因不明");
}

QString FailureText::problem(KArchiveProblem problem) {
    switch (problem) {
    case KArchiveProblem::HeadersError:
        return tr("文件头已损坏");
    case KArchiveProblem::UnexpectedEnd:
        return tr("压缩包意外结束");
    case KArchiveProblem::DataAfterEnd:
        return tr("压缩包结尾之后还有数据");
    case KArchiveProblem::UnavailableStart:
        return tr("压缩包的开头缺失");
    case KArchiveProblem::UnconfirmedStart:
        return tr("无法确认压缩包的开头");
    case KArchiveProblem::UnsupportedMethod:
        return tr("不支持的压缩方法");
    case KArchiveProblem::UnsupportedFeature:
        return tr("不支持的功能");
    case KArchiveProblem::DataError:
        return tr("数据错误");
    }
    // Reached by any value the switch does not name.
    return tr("原因不明");
}
