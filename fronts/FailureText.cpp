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
    case KFailureCause::UnsupportedMethod:
        return tr("不支持的压缩方法");
    case KFailureCause::Cancelled:
        return tr("已取消");
    case KFailureCause::Unknown:
        break;
    }
    return tr("原因不明");
}
