#pragma once
// A SQLite VFS shim for the store's fault tests: it forwards to the default VFS and, when armed,
// fails the Nth write, truncate or sync (and, in the persistent mode, every one after it) with a
// chosen error code, as a full or failing disk would.
//
//   FaultVfs::Register();                 // once; open the store with StoreDef::vfs = kName
//   FaultVfs::Arm(3, /*persistent=*/false, SQLITE_FULL);
//   ... commit ...
//   bool hit = FaultVfs::Triggered();
//   FaultVfs::Disarm();

namespace engine::test {

class FaultVfs {
 public:
  static constexpr const char* kName = "pegstorm-fault";
  static void Register();
  // Fails the `nth` write-like operation from now on (1 = the next one).
  static void Arm(int nth, bool persistent, int errorCode);
  static void Disarm();
  static bool Triggered();  // a fault was returned since Arm
  static int Operations();  // write-like operations seen since Arm
};

}  // namespace engine::test
