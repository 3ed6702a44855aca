#include "platform/file_system.h"

namespace varnholt {

const char* operation_name(FsOperation operation) {
    switch (operation) {
        case FsOperation::unknown: return "unknown";
        case FsOperation::list_folder: return "list folder";
        case FsOperation::rename: return "rename";
        case FsOperation::remove_link: return "remove link";
        case FsOperation::read_link: return "read link";
        case FsOperation::remove_file: return "remove file";
        case FsOperation::create_link: return "create link";
        case FsOperation::create_folders: return "create folders";
        case FsOperation::remove_folder: return "remove folder";
        case FsOperation::read_file: return "read file";
        case FsOperation::write_file: return "write file";
        case FsOperation::make_absolute: return "make absolute";
    }
    return "unknown";
}

}  // namespace varnholt
